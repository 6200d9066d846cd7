#pragma once
#include "ui/navigation/NodeFilter.h"

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class BrowseDatasType;
class DbSession;
class GridControl;
class QAbstractButton;
class QAction;
class QCheckBox;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The Data page: the tree of stored logs (tvwLog) by model, the grouping
// levels the three boxes choose, month and log-kind folder; the list (lvwLog)
// of what stands below a node; the tree's and list's mouse events; the Delete
// command; and the grouping and raw-data boxes. Every node and item carries a
// key from which it is read what it stands for (logkeys).
class LogNavigation : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QTreeWidget *tvwLog = nullptr;
        QTreeWidget *lvwLog = nullptr; // a report list: one row per item
        GridControl *vfgLog = nullptr;
        QAbstractButton *cmdDetail = nullptr;
        QAbstractButton *cmdLogInst = nullptr;
        std::array<QCheckBox *, 3> chkLog{};
        QCheckBox *chkRawData = nullptr;
        std::array<QWidget *, 7> cmdInst{};
        QMenu *mnuDeletes = nullptr;
        QAction *mnuDelete = nullptr; // its data is the key to delete

        // Found by objectName below root (menus and actions as its children).
        static Controls Find(QObject *root);
    };

    // What the page needs of the main window.
    struct Hooks {
        std::function<QString()> DatabasePath;
        std::function<bool &()> TreeDirty;
        // The link's model name: the tree's one model when no log names one.
        std::function<QString()> LinkModelName;
        std::function<BrowseDatasType &()> BrowseDatas;
        std::function<void(const QString &key, const QString &model)> ShowLogProperties;
        std::function<void()> cmdDetail_Click;
        // The program password; true when accepted.
        std::function<bool()> AskPassword;
    };

    // Serial, station, user and month of one group of Log_head rows of a
    // model, each as its entry in the level's texts (which show it as its
    // node does: dashes for an empty value), and the log kind.
    struct TreeRow {
        std::array<qint32, 4> value{};
        qint32 types = 0;
    };
    using TreeRows = QList<const TreeRow *>::const_iterator;

    LogNavigation(const Controls &controls, Hooks hooks, QObject *parent = nullptr);

    // The tree. BuildLogTree refills the model list every time and rebuilds
    // only while TreeDirty is set; false (after a message) when the database
    // could not be read, the tree then keeps what it had.
    bool BuildLogTree();
    // Adds the children of the node (its index in the node table) from the
    // rows below it, grouped by the levels from this one on, and through
    // itself their whole subtrees.
    void AddLogTreeChildren(TreeRows begin, TreeRows end, qsizetype node, const QString &key, int level);
    bool LoadModelList();
    const QStringList &ModelList() const { return m_modelList; }
    // The text of the node's model node (the root of its branch).
    QString GetNodeRootText(const QTreeWidgetItem *node) const;
    // The Log_head rows below the node with the key; found is false when no
    // node has it (the filter is then empty).
    NodeFilter BuildNodeWhereClause(const QString &key, bool *found = nullptr) const;
    // The tree's item of the node with the key (made when its branch was
    // not opened yet); nullptr when no node has it.
    QTreeWidgetItem *NodeByKey(const QString &key);
    // Nodes in the order the build added them, counted from 0.
    qsizetype NodeCount() const { return m_tree.size(); }
    qsizetype NodeIndex(const QString &key) const { return m_index.value(key, -1); }
    QTreeWidgetItem *NodeAt(qsizetype index);
    // A node opened: its children get their items.
    void tvwLog_Expand(QTreeWidgetItem *node);

    // The list; false (after a message) when a folder's logs could not be
    // read, the list then keeps what it had.
    bool FillLogList(const QString &key, const QString &model);
    QTreeWidgetItem *ListItemByKey(const QString &key) const;
    static QString ItemKey(const QTreeWidgetItem *item);
    static QString ItemTag(const QTreeWidgetItem *item);
    bool ListSorted() const { return m_sorted; }
    bool ListDescending() const { return m_descending; }

    // The events.
    void tvwLog_NodeClick(QTreeWidgetItem *node);
    void tvwLog_MouseDown(Qt::MouseButton button, const QPoint &pos);
    void lvwLog_ColumnClick();
    void lvwLog_MouseDown(Qt::MouseButton button, const QPoint &pos);
    void lvwLog_ItemClick(QTreeWidgetItem *item);
    void lvwLog_DblClick();
    void chkLog_Click(int index);
    void chkRawData_Click();

    // The Delete command and its model step.
    void mnuDelete_Click();
    bool DeleteModelLogs(DbSession &db, const QString &model);

    // The key of the item or node last pressed with a button but the right one.
    QString PressedLogKey;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Deleted;
    QString databasePath() const;
    void showError(const QString &what, const QString &detail) const;
    // One node of the tree. The tree holds items only for the branches
    // opened so far; a large database has far more nodes than anyone opens.
    struct Node {
        QString key;
        QString text;
        qsizetype parent = -1;
        QList<qsizetype> children;
        bool model = false;
        QTreeWidgetItem *item = nullptr;
    };
    qsizetype addNode(qsizetype parent, const QString &key, const QString &text);
    QTreeWidgetItem *makeItem(qsizetype index);
    void populate(qsizetype index);
    QString uniqueKey(const QString &prefix, const QString &value, QChar code) const;
    void setListColumns(const QStringList &headers, const QList<double> &widths);
    void showEmptyFolder();
    bool fillFromFolder(const QString &key, const QString &model);
    void fillFromNode(const QString &key);
    void popupDeleteMenu(const QString &key);
    // The item's properties shown and its model made the selection's.
    BrowseDatasType &showItem(const QString &key, const QString &tag);

    bool deleteRows(DbSession &db, const QString &model, const NodeFilter &filter, Deleted &out);
    void deleteModel(const QString &key);
    void deleteNode(const QString &key);
    void deleteLog(const QString &key);
    void removeTrendFiles(const QList<QPair<QString, QString>> &folderAndNames);
    bool confirm(int textId, int titleId, const QString &arg = {}) const;

    // The current node or item followed however it changes; a click on it
    // shows it again.
    void followCurrent(QTreeWidget *view, QTreeWidgetItem *current);
    void followClick(QTreeWidget *view, QTreeWidgetItem *item);
    void followSelection();
    // The property grid and the selection show the list's current item, or
    // the empty folder table when the list holds none.
    void showListCurrent();

    Controls m_c;
    Hooks m_hooks;
    // Set while the page itself changes the current node or item (a fill, a
    // rebuild, a right-button press) or a grouping box: that runs no
    // handler; the user's changes do, by mouse, keyboard or assistive
    // technology alike.
    bool m_ownChange = false;
    // The node and item a press made current: its click that follows has
    // been handled already.
    const QTreeWidgetItem *m_pressedNode = nullptr;
    const QTreeWidgetItem *m_pressedItem = nullptr;
    // The viewports the page watches, by guarded pointer: while the window
    // is taken down, one view's children still send events after the other
    // view is gone.
    QPointer<QWidget> m_treeViewport;
    QPointer<QWidget> m_listViewport;
    QStringList m_modelList;
    QList<Node> m_tree;
    QHash<QString, qsizetype> m_index;
    QList<int> m_levels; // grouping columns below a model: 0 serial, 1 station, 2 user, 3 month
    int m_modelPosition = 0;
    // The values of the grouping levels of the last rebuild, the rank of each
    // in its level's order, and the folder texts of the kinds.
    std::array<QList<QString>, 4> m_levelTexts;
    std::array<QList<qint32>, 4> m_levelRanks;
    QList<QString> m_folderTexts;
    bool m_sorted = false;
    bool m_descending = false;
};
