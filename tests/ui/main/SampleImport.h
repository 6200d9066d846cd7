#pragma once

#include "foundation/DatabasePreparation.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "platform/MessageSeam.h"
#include "support/SiteImages.h"
#include "support/TempDataFolder.h"
#include "TreeClicks.h"
#include "ui/main/frmMain.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

// The emulator's sample detector imported as a user imports a memory image
// (the image import button of the debug mode), in a start folder of its own:
// a plausible detector that fills every page.
struct SampleImport {
    std::unique_ptr<InStartFolder> folder;
    std::unique_ptr<km::ScriptedMessages> msgs;
    std::unique_ptr<frmMain> w;

    // False when the window did not load or the image could not be written.
    [[nodiscard]] bool start()
    {
        modMain::SetLanguage(modMain::Language::English);
        folder = std::make_unique<InStartFolder>();
        Settings().DebugMode = true; // the image import button, the unit changes
        msgs = std::make_unique<km::ScriptedMessages>();
        w = std::make_unique<frmMain>();
        if (!w->Load())
            return false;
        w->show();
        if (!siteimages::SampleImage().save(folder->file(QStringLiteral("KM7160.DAT"))))
            return false;
        QTest::mouseClick(w->pages().download.cmdInportDat, Qt::LeftButton);
        return true;
    }

    // The log as a user finds it: its month and kind in the log tree of the
    // Data page, the log in the list. False when it is not listed.
    [[nodiscard]] bool selectLog(const QString &logName)
    {
        const PageControls &p = w->pages();
        QTest::mouseClick(p.cmdInst[2], Qt::LeftButton);
        QTreeWidget *tree = p.data.tvwLog;
        QList<QTreeWidgetItem *> leaves;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            treeclicks::Leaves(tree->topLevelItem(i), leaves);
        for (QTreeWidgetItem *leaf : std::as_const(leaves)) {
            treeclicks::Click(tree, leaf);
            QTreeWidget *list = p.data.lvwLog;
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                if (list->topLevelItem(i)->text(0) == logName) {
                    treeclicks::Click(list, list->topLevelItem(i));
                    return true;
                }
        }
        return false;
    }

    void stop()
    {
        w.reset();
        msgs.reset();
        modMain::ReleaseDatabaseLock();
        Settings().DebugMode = false;
        folder.reset();
    }
};
