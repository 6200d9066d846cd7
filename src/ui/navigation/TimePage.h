#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class GridControl;
class QAbstractButton;
class QCheckBox;
class QComboBox;

// The Time page (with "-DEBUG"): every stored log and event of one serial
// number on one time line, one row per entry, with a column per category that
// its box hides or shows, and the export of the table as "Time.csv".
class TimePage : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QComboBox *cmbSerial = nullptr;
        std::array<QCheckBox *, 7> chkItem{}; // chkItem1 .. chkItem7
        QAbstractButton *cmdSave = nullptr;
        GridControl *vfgTimeSummary = nullptr;
        static Controls Find(QObject *root);
    };
    struct Hooks {
        std::function<QString()> DatabasePath;
    };

    // The nine column headers; the boxes carry the texts of columns 2 to 8.
    static const QStringList &Headers();

    TimePage(const Controls &controls, Hooks hooks, QObject *parent = nullptr);

    // Builds the table for the serial number shown in cmbSerial (the header
    // row alone when there is none); false after a message when the database
    // could not be read.
    bool cmbSerial_Click();
    bool Build(const QString &serialNo);
    // index 1..7: hides or shows the box's column.
    void chkItem_Click(int index);
    // The codes that concern the whole instrument rather than one gas.
    static bool IsSystemEvent(qint32 code);
    void cmdSave_Click();
    // Writes the whole table (hidden columns too) as comma-separated lines;
    // false with *error when the file could not be written (the old file stays).
    bool SaveData(const QString &path, QString *error = nullptr) const;

private:
    bool build(const QString &serialNo, bool any);

    Controls m_c;
    Hooks m_hooks;
};
