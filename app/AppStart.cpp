/*
 * Fills the program-wide state in one fixed sequence; a product type without a row leaves
 * Main_Title, SW_Code and SW_Desc unassigned here.
 */
#include "AppStart.h"

#include "ProductTable.h"
#include "ULanguage.h"
#include "Workspace.h"

void prepareSharedState(const QString &exeDir)
{
    UI_Texts.clear();
    initWorkspace(exeDir);
    readSettingsFile();
    if (const ProductInfo *product = productInfo(Product_Type)) {
        Main_Title = QString::fromLatin1(product->mainTitle);
        SW_Code = QString::fromLatin1(product->swCode);
        SW_Desc = QString::fromLatin1(product->swDesc);
    }
    Load_Language();
    reopenLastConfiguration();
    Set_Files();
}
