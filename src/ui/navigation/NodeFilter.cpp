/*
 * Renders the terms gathered by add and addNothing as one condition joined by AND, with "?" for
 * each value, and gives the values for those marks in the same order.
 */
#include "ui/navigation/NodeFilter.h"

#include <QStringList>

QString NodeFilter::ColumnName(Column c)
{
    switch (c) {
    case Column::SerialNo:
        return QStringLiteral("SerialNo");
    case Column::StationID:
        return QStringLiteral("StationID");
    case Column::UserID:
        return QStringLiteral("UserID");
    case Column::FolderID:
        return QStringLiteral("FolderID");
    case Column::Types:
        return QStringLiteral("Types");
    case Column::SeqNo:
        return QStringLiteral("SeqNo");
    }
    return {};
}

void NodeFilter::add(Column column, const QVariant &value, bool emptyValue)
{
    m_terms.append({column, value, emptyValue});
}

QString NodeFilter::Condition() const
{
    QStringList parts;
    // "1 = 0" makes the whole AND false, so the filter selects no row whatever its other terms
    // are.
    if (m_matchesNothing)
        parts << QStringLiteral("1 = 0");
    for (const Term &t : m_terms) {
        const QString c = ColumnName(t.column);
        // An empty-value term takes two marks: Values binds the term's own value to the first and
        // '' to the second.
        if (t.emptyValue)
            parts << QStringLiteral("(%1 = ? OR %1 = ? OR %1 IS NULL)").arg(c);
        else
            parts << QStringLiteral("%1 = ?").arg(c);
    }
    return parts.join(QStringLiteral(" AND "));
}

QVariantList NodeFilter::Values() const
{
    QVariantList v;
    for (const Term &t : m_terms) {
        v << t.value;
        if (t.emptyValue)
            v << QString(QLatin1String("")); // binds '' (a null QString would bind Null)
    }
    return v;
}
