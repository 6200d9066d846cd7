#pragma once
#include "instrument/clsInstrument.h"

#include <QDialog>
#include <QSet>

class GridControl;
class QLabel;
class QPushButton;

// The detail settings dialog: the detector's station and user lists, 128 IDs
// each, edited on a private working copy of the instrument. OK copies back
// only the entries whose text changed (and checks them first); Cancel
// discards everything. Each list can be exported to and imported from a CSV
// file; an import either takes the whole file or changes nothing.
class frmFsDialog : public QDialog {
    Q_OBJECT
public:
    enum List { Station = 0, User = 1 };

    explicit frmFsDialog(QWidget *parent = nullptr);

    clsInstrument *Instrument() const { return m_instrument; }
    void setInstrument(clsInstrument *instrument) { m_instrument = instrument; }

    // Copies settings from source into destination through its setters; with
    // changedOnly only those flagged in the source.
    static void CopySettings(clsInstrument &destination, const clsInstrument &source, bool changedOnly);

    // Fills the working copy and both grids (once per opening).
    void Activate();
    void LoadIdLists();
    // False when an ID cell of the list is invalid, or an entry OK would flag is.
    bool CheckList(List list) const;
    bool CheckStationList() const { return CheckList(Station); }
    bool CheckUserList() const { return CheckList(User); }

    void cmdOK_Click();
    void cmdCancel_Click() { reject(); }
    void cmdExport_Click(List list);
    void cmdImport_Click(List list);
    // Imports a file without the dialog; false after a message when refused.
    bool ImportFile(List list, const QString &path);
    bool ExportFile(List list, const QString &path);

    GridControl *grid(List list) const { return list == Station ? m_vfgStation : m_vfgUser; }
    QLabel *lblSpaceCount() const { return m_lblSpaceCount; }
    const clsInstrument &workingCopy() const { return m_work; }
    bool isRed(List list, int row) const { return m_red[list].contains(row); }

    static bool IsValidEntry(const QString &text);
    static int LeftSpaceCount(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Mark(List list, int row);
    void ShowLeftSpace(GridControl *grid);
    QString ListName(List list) const;
    QString Entry(List list, int i) const;

    clsInstrument *m_instrument = nullptr;
    clsInstrument m_work;
    bool m_activated = false;
    GridControl *m_vfgStation = nullptr;
    GridControl *m_vfgUser = nullptr;
    QLabel *m_lblSpaceCount = nullptr;
    QSet<int> m_red[2]; // rows whose ID is marked invalid
};
