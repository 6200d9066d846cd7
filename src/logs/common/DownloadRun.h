#pragma once
#include <QList>
#include <QString>

namespace logstore {

// One download into the database: while it is open, a stored row that a
// record of the download was taken for, and a row the download stored, are
// never taken for another record of the same download. So every record of
// one image is stored, and where the image holds k records that look alike
// and earlier downloads stored j, the download adds k - j. Runs nest: the
// outermost one serves. Outside a run every look-alike row counts.
class DownloadRun {
public:
    DownloadRun();
    ~DownloadRun();
    DownloadRun(const DownloadRun &) = delete;
    DownloadRun &operator=(const DownloadRun &) = delete;

private:
    bool m_outer = false;
};

// Whether the open download stored the row key of table or took it for one
// of its records.
bool Taken(const QString &table, qint64 key);
// Marks the row key of table as taken by the open download (nothing outside
// a run). Called once the row, or the record taken for it, is committed.
void Take(const QString &table, qint64 key);
// keys without those the open download took.
QList<qint64> Untaken(const QString &table, const QList<qint64> &keys);

} // namespace logstore
