#pragma once
#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "foundation/ResText.h"
#include "platform/MessageSeam.h"
#include "platform/widgets/GridControl.h"
#include "support/FullImage.h"
#include "support/PreparedDatabase.h"
#include "ui/browse/BrowseDatasType.h"
#include "ui/properties/PropertyGrid.h"
// The full-image fill of the Log Browse tests: the same stored logs.
#include "ui/browse/FullImageDb.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QStringList>


// The property grid on its three widgets (found by name, as the window makes
// them) over a prepared database filled through the logs' own stores.
class PropertyRig {
public:
    static inline const QString Model = QStringLiteral("KM-7160");

    PropertyRig()
        : page({&vfgLog, &cmdDetail, &cmdLogInst}, browse, [] { return modMain::DatabasePath(); },
               [this] { ++layouts; })
    {
        vfgLog.setObjectName(QStringLiteral("vfgLog"));
        cmdDetail.setObjectName(QStringLiteral("cmdDetail"));
        cmdLogInst.setObjectName(QStringLiteral("cmdLogInst"));
        vfgLog.resize(800, 600);
    }

    // Every log kind of a memory image with every region full, stored as a
    // download stores it, and the extras below.
    bool StoreFullImage()
    {
        clsInstrument instrument;
        return fullimage::Fill(db.imagePath()) && StoreExtras(instrument);
    }

    // What the full image lacks: a calibration history of five dates and a
    // leak check in each mode (BASE and PEAK), read from an image of their own.
    bool StoreExtras(clsInstrument &instrument)
    {
        using namespace imagebuild;
        ImageBuilder cal;
        for (int k = 0; k < 5; ++k) {
            Header h = FiveGasHeader(300 + k, k);
            h.lunchBreak = 0; // the kind byte: calibration
            QByteArray entries;
            for (int g = 0; g < 3; ++g)
                entries += char(0x60 + g) + Word(quint16(200 + g + k)) + Word(quint16(209 + g + k));
            cal.write(0x70000 + k * 0x100, (HeaderBytes(h) + QByteArray(2, '\0') + entries + char(0xFF)).left(256));
        }
        ImageBuilder leak;
        for (int k = 0; k < 2; ++k) {
            Header h = FiveGasHeader(400 + k, 10 + k);
            h.lunchBreak = quint8(2 + k); // the two leak-check modes
            leak.write(0x30000 + k * 0x100, HeaderBytes(h) + QByteArray(2, '\0') + Word(quint16(123 + k)) + char(0));
        }
        const QString calPath = db.file(QStringLiteral("cal.DAT"));
        const QString leakPath = db.file(QStringLiteral("leak.DAT"));
        if (!cal.save(calPath) || !leak.save(leakPath))
            return false;
        fullimage::Store<clsHistorys>(calPath, instrument);
        fullimage::Store<clsSnapShots>(leakPath, instrument);
        return true;
    }

    // The key of the first stored log of a kind: "<SeqNo> <code>".
    static QString KeyOf(int types, const QString &code, const QString &order = QStringLiteral("MIN"))
    {
        DbSession s(modMain::DatabasePath());
        return s.scalar(QStringLiteral("SELECT %1(SeqNo) FROM Log_head WHERE Types = ?").arg(order), {types}).toString() +
               QLatin1Char(' ') + code;
    }
    static qint64 SeqOf(const QString &key) { return key.section(QLatin1Char(' '), 0, 0).toLongLong(); }

    // A copy of the Log_head row seq as newSeq (0: the next free key), with
    // the newest keep rows of its detail table copied along.
    static qint64 CopyLog(qint64 seq, qint64 newSeq = 0, const QString &table = {}, int keep = 0)
    {
        DbSession s(modMain::DatabasePath());
        if (newSeq == 0)
            newSeq = s.scalar(QStringLiteral("SELECT MAX(SeqNo) FROM Log_head")).toLongLong() + 1;
        if (!s.exec(QStringLiteral("INSERT INTO Log_head (%1) SELECT ?, %2 FROM Log_head WHERE SeqNo = ?")
                        .arg(Columns(s, QStringLiteral("Log_head"), QStringLiteral("SeqNo")),
                             Columns(s, QStringLiteral("Log_head"), QStringLiteral("SeqNo"), false)),
                    {newSeq, seq}))
            return 0;
        if (!table.isEmpty()) {
            const qint64 first = s.scalar(QStringLiteral("SELECT MAX(SeqNo) FROM %1").arg(table)).toLongLong() + 1;
            QSqlQuery q = s.select(
                QStringLiteral("SELECT SeqNo FROM %1 WHERE RelNo = ? ORDER BY Dates DESC, SeqNo DESC LIMIT ?").arg(table),
                {seq, keep});
            QList<qint64> rows;
            while (q.next())
                rows << q.value(0).toLongLong();
            const QString rest = Columns(s, table, QStringLiteral("SeqNo|RelNo"), false);
            for (int i = 0; i < rows.size(); ++i)
                if (!s.exec(QStringLiteral("INSERT INTO %1 (SeqNo, RelNo, %2) SELECT ?, ?, %2 FROM %1 WHERE SeqNo = ?")
                                .arg(table, rest),
                            {first + i, newSeq, rows.at(i)}))
                    return 0;
        }
        return newSeq;
    }

    static bool Exec(const QString &sql, const QVariantList &values = {})
    {
        DbSession s(modMain::DatabasePath());
        return s.exec(sql, values);
    }

    void Show(const QString &key, const QString &model = Model) { page.ShowLogProperties(key, model); }

    // The whole grid as text: one line a row, "M" for a row that merges,
    // each cell with its alignment (<left, ^centre) and a "#" when shaded.
    QStringList Dump() const
    {
        QStringList lines;
        for (int r = 0; r < vfgLog.Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < vfgLog.Cols(); ++c) {
                const QTableWidgetItem *it = vfgLog.item(r, c);
                const int a = it ? it->textAlignment() : 0;
                const QString mark = (a & Qt::AlignHCenter) ? QStringLiteral("^") : QStringLiteral("<");
                const bool shaded = it && it->background().style() != Qt::NoBrush;
                cells << mark + vfgLog.TextMatrix(r, c) + (shaded ? QStringLiteral("#") : QString());
            }
            lines << (vfgLog.MergeRow(r) ? QStringLiteral("M ") : QStringLiteral("- ")) + cells.join(QLatin1Char('|'));
        }
        return lines;
    }
    // Only the texts, one line a row, cells joined by "|".
    QStringList Texts() const
    {
        QStringList lines;
        for (int r = 0; r < vfgLog.Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < vfgLog.Cols(); ++c)
                cells << vfgLog.TextMatrix(r, c);
            lines << cells.join(QLatin1Char('|'));
        }
        return lines;
    }

    PreparedDatabase db;
    km::ScriptedMessages messages;
    GridControl vfgLog;
    QPushButton cmdDetail;
    QPushButton cmdLogInst;
    BrowseDatasType browse;
    int layouts = 0;
    PropertyGrid page;

private:
    // The table's column names joined by ", ", those matching skip (a
    // regular expression) first or left out.
    static QString Columns(DbSession &s, const QString &table, const QString &skip, bool skipFirst = true)
    {
        const QSqlRecord r = s.database().record(table);
        QStringList first, rest;
        const QRegularExpression re(QStringLiteral("^(%1)$").arg(skip), QRegularExpression::CaseInsensitiveOption);
        for (int i = 0; i < r.count(); ++i)
            (re.match(r.fieldName(i)).hasMatch() ? first : rest) << r.fieldName(i);
        return skipFirst ? (first + rest).join(QStringLiteral(", ")) : rest.join(QStringLiteral(", "));
    }

};
