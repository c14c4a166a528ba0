#pragma once

#include "comm_settings/ParGenForm.h"
#include "comm_settings/ParGenValues.h"
#include "shared/ProductTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class XmlElementTexts;

// "ParGen.xml": root Par_Gen, one element per parameter, then the "SW_VERSION = "
// comment of the product type. Which elements a product type writes, in which order and
// with which defaults is described once: its row of the form table (ParGenForm.h) lists
// its groups, and visitParGen() walks each group's elements. The writer, the reader and the
// defaults without a file all walk that one description, so they cannot drift apart.

// One walk over the elements of the product type, in the order they are written.
class ParGenVisitor
{
public:
    virtual ~ParGenVisitor() = default;

    // An edit: its text exactly as typed.
    virtual void text(const char *name, QString &value, const QString &whenMissing,
                      const QString &withoutFile) = 0;
    // A check box: "1" or "0"; only the exact text "1" reads as set.
    virtual void flag(const char *name, bool &value, bool whenMissing, bool withoutFile) = 0;
    // A drop-down list stored as the position of its item.
    virtual void index(const char *name, int &value, const QStringList &items, int whenMissing,
                       int withoutFile) = 0;
    // A drop-down list stored as the text of its item; code turns a text into a position.
    virtual void itemText(const char *name, int &value, const QStringList &items,
                          int (*code)(const QString &)) = 0;
    // SNMP_VERSION1 to SNMP_VERSION3: the element of the chosen version holds "1".
    virtual void versionFlags(int &version) = 0;
    // Written from the value; on reading the value is the constant, whatever the file holds.
    virtual void textFixedOnRead(const char *name, QString &value, const QString &constant) = 0;
    virtual void indexFixedOnRead(const char *name, int &value, int constant) = 0;
    // Written as the constant; on reading the value is the constant.
    virtual void fixedIndex(const char *name, int &value, int constant) = 0;
    // Written as the constant; never read.
    virtual void writeOnly(const char *name, const QString &constant) = 0;
    // The DMX channel count, kept under PROFINET_NB_IN or PROFINET_NB_OUT by direction.
    virtual void dmx(int &direction, QString &channels) = 0;
};

// Walks the elements that a form writes: its station, then its groups, in order.
void visitParGen(ParGenVisitor &visitor, ParGenValues &values, const ParGenForm &form);

// Reads the form's elements from the texts of a read file, each by its name among the root's
// children: a missing element, one holding child elements, or a value that its form cannot
// take gives that element's default for a missing element. Values outside the form's
// groups are left as they are.
void readParGen(const XmlElementTexts &texts, ParGenValues &values, const ParGenForm &form);

// Sets the form's elements to their defaults without a file; values outside the form's
// groups are left as they are.
void applyParGenDefaultsWithoutFile(ParGenValues &values, const ParGenForm &form);

enum class ParGenLoad {
    Loaded,
    NoFile, // the defaults without a file were applied
    Broken, // not a readable XML file: the defaults without a file were applied
};

// Loads the file at path into values, as the form writes it: the file's values, or the
// defaults without a file when it does not exist. A file that exists but cannot be read or
// is not well-formed gives Broken, with a message naming the file.
ParGenLoad loadParGenFile(const QString &path, ParGenValues &values, const ParGenForm &form,
                          QString *error);

// The whole file as the dialog of the gateway writes it, with the version of its product
// row in its closing comment. Returns an empty array, with a message naming the element,
// when a text holds a character that XML cannot carry, or with a message naming the
// gateway when it has no row in the form table.
QByteArray parGenFileBytes(const ParGenValues &values, const ProductInfo &product,
                           QString *error = nullptr);

// Replaces the file at path whole; on failure the old file stays as it was.
bool saveParGenFile(const QString &path, const ParGenValues &values, const ProductInfo &product,
                    QString *error);

// Names of the elements that a form writes, in file order. The set is fixed for each form,
// whatever the values.
QStringList parGenElementNames(const ParGenForm &form);
