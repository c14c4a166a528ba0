#pragma once

#include "shared/ProductTable.h"

#include <QHash>
#include <QString>

#include <gtest/gtest.h>

// Who first took each value of one fact that no two rows may share; a second row with the
// value fails naming both. A scope keeps values apart that may repeat across scopes (one
// maker's codes against another's).
class OwnValues
{
public:
    explicit OwnValues(const char *fact)
        : m_fact(fact)
    {
    }

    void take(const ProductInfo &product, const QString &value, const QString &scope = {})
    {
        const QString key = scope + QLatin1Char('\n') + value;
        if (const ProductInfo *first = m_owners.value(key))
            ADD_FAILURE() << product.gatewayName().toStdString() << " and "
                          << first->gatewayName().toStdString() << " share the " << m_fact << " "
                          << value.toStdString();
        else
            m_owners.insert(key, &product);
    }

private:
    const char *m_fact;
    QHash<QString, const ProductInfo *> m_owners;
};
