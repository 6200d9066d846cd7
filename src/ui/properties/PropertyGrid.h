#pragma once
#include <QObject>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <array>
#include <functional>

class BrowseDatasType;
class DbSession;
class GridControl;
class QPushButton;

namespace snaprows {
class ColumnReader;
}

// The Property/Value view of the Data page (vfgLog): for the node or log the
// user selected, one table per kind. Grouping nodes and log-type folders get
// a 2 x 2 "Type | Folder" table; a stored log gets its kind's layout, read
// from its Log_head row and its detail rows. Reads only; one database
// session per call. A database failure is shown once through the message
// seam and the grid keeps what was written until then.
class PropertyGrid : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        GridControl *vfgLog = nullptr;
        QPushButton *cmdDetail = nullptr;
        QPushButton *cmdLogInst = nullptr; // kept hidden by the window; follows cmdDetail
    };

    // databasePath is asked on every call (it is set once the database is
    // prepared); layoutWindow lays the window out, which sizes the grid's
    // columns by their count.
    PropertyGrid(const Widgets &widgets, BrowseDatasType &browse, std::function<QString()> databasePath,
                 std::function<void()> layoutWindow, QObject *parent = nullptr);

    // key is "<SeqNo> <kind letter>" for a stored log, or a node key; model is
    // the instrument model of the item (empty for a grouping node's child).
    void ShowLogProperties(const QString &key, const QString &model);

    // The leak-check layout on an open database; the number is taken from key.
    void ShowLeakLogProperties(const QString &key, const QString &model, DbSession &db);

    // Readings of slots 1..4 (indices 0..3) at the alarm moment of an alarm
    // trend: record 361 of its trend file. -101 (no reading) when the file is
    // missing or shorter, the FolderID is unusable or the log is not found.
    void LoadAlarmMomentReadings(qint64 seqNo, const QString &model);
    std::array<float, 6> AlarmMomentReadings{-101, -101, -101, -101, -101, -101};

private:
    enum class ListKind { AlarmEvents, TroubleEvents, PowerEvents, SensorHistory };

    void resetGrid();
    void showFolder();
    void showEventList(DbSession &db, const QString &model, ListKind kind);
    void showBumpList(DbSession &db, const QString &model);
    void showCalibrationList(DbSession &db, const QString &model);
    void showHistoryList(DbSession &db, const QString &model, bool bump);
    void showAlarmTrend(DbSession &db, const QString &model);
    void showSnapshot(DbSession &db, const QString &model);
    // Rows 1 to 7 of a snapshot or leak check from its Log_head row; its key
    // (0 without a row) and the slots' enable flags.
    qint64 writeSnapshotHead(DbSession &db, const QString &model, std::array<bool, 5> &enabled);
    void showTrend(DbSession &db, const QString &model, bool interval);

    // The Log_head row of the selected log on q; false when there is none
    // (another model, a deleted log, a number that is no 32-bit integer) or
    // the read failed (then noted for the message).
    bool readHead(DbSession &db, const QString &model, QSqlQuery &q);
    // The detail rows of the log (newest first), at most limit of them, and
    // their total count; false on a failed read.
    bool readDetails(DbSession &db, const QString &table, qint64 relNo, int limit, QSqlQuery &q, qint64 &count);
    void fail(const QString &error);

    // Grid helpers.
    void row(int r, bool fillRest, const QVariantList &values);
    void propertyRow(int r, const QString &caption, const QString &value);
    void titleRow(int valueCols);
    // Cols, Rows, merge mode 2 and the Property/Value title row.
    void startPropertyLayout(int cols, int rows);
    void alignColumns(Qt::Alignment a);
    void alignBlock(int r0, int c0, int r1, int c1, Qt::Alignment a);
    void mergeRows(int r0, int r1, bool on);
    // Row 8's gas titles shaded; every column left, the title row and the
    // gas block (row 8 on, columns 1 on) centred.
    void formatGasBlock();
    void appendUnit(int r, int c, const QString &unit);
    void identityRows(const snaprows::ColumnReader &h, int dateCaption);

    Widgets w;
    BrowseDatasType &m_browse;
    std::function<QString()> m_databasePath;
    std::function<void()> m_layoutWindow;

    QString m_numberText; // the key without its kind code
    qint64 m_seqNo = 0;
    bool m_seqValid = false;
    QString m_error; // the first failure of this call
};
