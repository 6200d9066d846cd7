#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

// The Log_head rows below one node of the log tree, as a list of
// (column, value) terms from a fixed list of columns. It is rendered as a
// condition with "?" in place of every value, for a query that binds the
// values; no SQL text is ever made from a node's text or key.
class NodeFilter {
public:
    enum class Column { SerialNo, StationID, UserID, FolderID, Types, SeqNo };

    struct Term {
        Column column;
        QVariant value;
        // The dashes (or "*") of an empty value: the term also matches '' and Null.
        bool emptyValue = false;
    };

    static QString ColumnName(Column c);

    void add(Column column, const QVariant &value, bool emptyValue = false);
    // A term that can match no row (a stored-log key whose number is not a
    // plain integer): the filter then selects nothing.
    void addNothing() { m_matchesNothing = true; }

    const QList<Term> &terms() const { return m_terms; }
    bool isEmpty() const { return m_terms.isEmpty() && !m_matchesNothing; }
    bool matchesNothing() const { return m_matchesNothing; }

    // "SerialNo = ? AND FolderID = ?"; an empty value gives
    // "(SerialNo = ? OR SerialNo = ? OR SerialNo IS NULL)". Empty for no term.
    QString Condition() const;
    // The values for the "?" marks of Condition, in order.
    QVariantList Values() const;

private:
    QList<Term> m_terms;
    bool m_matchesNothing = false;
};
