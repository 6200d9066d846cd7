/*
 * Builds the two sides a navigation test needs. NavDb fills a prepared database with Log_head and
 * detail rows through the project's row writer and writes trend files. NavPage makes the Data
 * page's widgets by object name and gives LogNavigation hooks that only record what it asks for.
 * HeadRow holds defaults, so a test names only the fields it varies. Tests create NavDb and add
 * rows first, then make a NavPage, pick the grouping with group(), call build(), and reach items
 * through node(), key() or click().
 */
#pragma once
#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "foundation/modDate.h"
#include "foundation/modTrendFile.h"
#include "ui/browse/BrowseDatasType.h"
#include "logs/snapshot_history/StoredRows.h"
#include "platform/widgets/GridControl.h"
#include "support/PreparedDatabase.h"
#include "ui/navigation/LogNavigation.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include <memory>

// One Log_head row of a fixture; the values a test does not care about keep
// these defaults.
struct HeadRow {
    qint32 types = 1;
    QString serial = QStringLiteral("A1");
    QString station = QStringLiteral("ST1");
    QString user = QStringLiteral("U1");
    QString folder = QStringLiteral("05/12");
    QString names = {}; // made from the SeqNo when empty
    // A QVariant rather than a text, so a test can store an empty string here, as the "nomodel"
    // log does; it is bound as given, without text().
    QVariant model = QStringLiteral("KM-7160");
    double dates = modDate::MakeDate(2012, 5, 1, 10, 0, 0);
    // Left as an invalid QVariant, Last binds as Null unless a test sets it.
    QVariant last = {};
    qint32 sampling = 0;
};

// Rows stored with the project's own row writer into a prepared database.
class NavDb {
public:
    // A failed check marks the running test failed.
    NavDb() { QVERIFY(m_db.isReady()); }
    QString path() const { return modMain::DatabasePath(); }

    // Takes the row by value so an empty Names can be filled in. SeqNo counts up from 1 per NavDb,
    // so the first head without a name is stored as SeqNo 1, Names "LOG1". Serial, station, user
    // and folder go through text(), so a null QString is stored as Null. If the insert fails, the
    // number is still returned and only a warning is printed.
    qint64 head(HeadRow h)
    {
        const qint64 seq = ++m_seq;
        if (h.names.isEmpty())
            h.names = QStringLiteral("LOG%1").arg(seq);
        DbSession db(path());
        QString err;
        const bool ok = snaprows::InsertRow(
            db, QStringLiteral("Log_head"),
            {"SeqNo", "Names", "SerialNo", "StationID", "UserID", "Types", "FolderID", "Dates", "Last", "Sampling",
             "Model"},
            {seq, h.names, text(h.serial), text(h.station), text(h.user), h.types, text(h.folder), h.dates, h.last,
             h.sampling, h.model},
            &err);
        if (!ok)
            qWarning() << "fixture head" << err;
        return seq;
    }

    // A detail row of a log; extra columns as given.
    qint64 detail(const QString &table, qint64 relNo, QStringList columns = {}, QVariantList values = {})
    {
        // Detail numbers start at 1001, apart from head numbers. SeqNo and RelNo are prepended in
        // the same order to both lists, so columns and values stay paired: SeqNo, RelNo, then the
        // extras.
        const qint64 seq = ++m_detailSeq;
        columns.prepend(QStringLiteral("RelNo"));
        columns.prepend(QStringLiteral("SeqNo"));
        values.prepend(relNo);
        values.prepend(seq);
        DbSession db(path());
        QString err;
        if (!snaprows::InsertRow(db, table, columns, values, &err))
            qWarning() << "fixture detail" << table << err;
        return seq;
    }

    // The trend file of a log, with a few bytes in it.
    QString trendFile(const QString &folder, const QString &names)
    {
        // 28 bytes of 0x01 are enough for the file to exist. If it can't be opened, the path is
        // still returned and no file is there.
        const QString p = modTrendFile::TrendFilePath(folder, names, true);
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray(28, '\1'));
        return p;
    }

    // Opens a new session for each query, so it sees what LogNavigation committed through its own
    // connection.
    qint64 count(const QString &sql, const QVariantList &values = {})
    {
        DbSession db(path());
        return db.scalar(sql, values).toLongLong();
    }

    // Null stands for a Null value; everything else binds as a text.
    static QVariant text(const QString &s) { return s.isNull() ? QVariant() : QVariant(s); }

private:
    // The database stays prepared for as long as the NavDb lives.
    PreparedDatabase m_db;
    qint64 m_seq = 0;
    qint64 m_detailSeq = 1000;
};

// The Data page's widgets made by name, and the main window's side as recorders.
class NavPage {
public:
    // Widgets get the object names the page's controls are found by, all parented to root. The
    // tree and list get real geometry so visualItemRect gives points that mouse events in the
    // tests can hit.
    NavPage()
    {
        root.resize(800, 600);
        tree = make<QTreeWidget>("tvwLog");
        list = make<QTreeWidget>("lvwLog");
        list->setGeometry(200, 0, 600, 300);
        tree->setGeometry(0, 0, 200, 600);
        grid = make<GridControl>("vfgLog");
        make<QPushButton>("cmdDetail");
        make<QPushButton>("cmdLogInst");
        for (int i = 0; i < 3; ++i)
            make<QCheckBox>(qPrintable(QStringLiteral("chkLog%1").arg(i)));
        make<QCheckBox>("chkRawData");
        for (int i = 0; i < 7; ++i)
            make<QPushButton>(qPrintable(QStringLiteral("cmdInst%1").arg(i)));
        menu = new QMenu(&root);
        menu->setObjectName(QStringLiteral("mnuDeletes"));
        del = menu->addAction(QStringLiteral("Delete"));
        del->setObjectName(QStringLiteral("mnuDelete"));

        // Each hook captures this. nav is the last member, so it is destroyed before the fields
        // its hooks read.
        LogNavigation::Hooks h;
        h.DatabasePath = [this] { return dbPath; };
        // Returns a reference, so LogNavigation can clear the flag itself; the deletion tests
        // check that it ends false.
        h.TreeDirty = [this]() -> bool & { return treeDirty; };
        h.LinkModelName = [] { return QStringLiteral("KM-7160"); };
        h.BrowseDatas = [this]() -> BrowseDatasType & { return sel; };
        // Records "key|model" for each properties request; tests compare the last entry.
        h.ShowLogProperties = [this](const QString &key, const QString &model) {
            shown.append(key + QLatin1Char('|') + model);
        };
        h.cmdDetail_Click = [this] { ++detailClicks; };
        h.AskPassword = [this] { return passwordOk; };
        nav = std::make_unique<LogNavigation>(LogNavigation::Controls::Find(&root), h);
        // Shown so mouse presses reach the widgets and the context menu can open.
        root.show();
    }

    QCheckBox *box(int i) { return root.findChild<QCheckBox *>(QStringLiteral("chkLog%1").arg(i)); }
    void group(bool serial, bool station, bool user)
    {
        box(0)->setChecked(serial);
        box(1)->setChecked(station);
        box(2)->setChecked(user);
    }
    bool build()
    {
        // Sets the flag first, so the hook reports a tree due for building on every call.
        treeDirty = true;
        return nav->BuildLogTree();
    }

    // The node reached by texts from a model node down ("KM-7160", "A1", ...).
    QTreeWidgetItem *node(const QStringList &texts) const
    {
        // Starts at the top level, where at is null. For {"KM-7160", "A1"} it finds the top-level
        // "KM-7160", expands it, then looks for a child "A1". Returns nullptr at the first text
        // with no match.
        QTreeWidgetItem *at = nullptr;
        for (const QString &t : texts) {
            if (at)
                nav->tvwLog_Expand(at); // its children get their items when opened
            QTreeWidgetItem *next = nullptr;
            const int n = at ? at->childCount() : tree->topLevelItemCount();
            for (int i = 0; i < n && !next; ++i) {
                QTreeWidgetItem *c = at ? at->child(i) : tree->topLevelItem(i);
                if (c->text(0) == t)
                    next = c;
            }
            if (!next)
                return nullptr;
            at = next;
        }
        return at;
    }
    QString key(const QStringList &texts) const { return LogNavigation::ItemKey(node(texts)); }

    QStringList listTexts(int col = 0) const
    {
        QStringList t;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            t << list->topLevelItem(i)->text(col);
        return t;
    }
    QStringList listKeys() const
    {
        QStringList t;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            t << LogNavigation::ItemKey(list->topLevelItem(i));
        return t;
    }
    QStringList headers() const
    {
        QStringList t;
        for (int i = 0; i < list->columnCount(); ++i)
            t << list->headerItem()->text(i);
        return t;
    }
    // Lists the node as a click on it does.
    void click(const QStringList &texts) { nav->tvwLog_NodeClick(node(texts)); }

    QWidget root;
    QTreeWidget *tree = nullptr;
    QTreeWidget *list = nullptr;
    GridControl *grid = nullptr;
    QMenu *menu = nullptr;
    QAction *del = nullptr;
    // Read once, when the page is constructed.
    QString dbPath = modMain::DatabasePath();
    bool treeDirty = true;
    bool passwordOk = true;
    int detailClicks = 0;
    QStringList shown;
    BrowseDatasType sel;
    std::unique_ptr<LogNavigation> nav;

private:
    template <typename T>
    T *make(const char *name)
    {
        // Parented to root, which deletes it.
        auto *w = new T(&root);
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }
};
