/*
 * Implements MainLink over a uclKmif that it only references. The link must outlive this object.
 */
#pragma once
#include "ui/common/MainLink.h"

class uclKmif;

// The main window's link control behind that interface.
class KmifLink : public MainLink {
public:
    explicit KmifLink(uclKmif &link) : m_link(link) {}
    void OpenSerialPort(const QString &device, const QString &settings) override;
    void OpenDefaultPort(const QString &settings) override;
    void setRetry(int retry) override;
    void setTimeout(int seconds) override;
    void setTimerEnabled(bool on) override;
    void setEnabled(bool on) override;
    void AddLog(const QString &text) override;
    void setCancel(bool on) override;
    bool Busy() const override;

private:
    void SetConverterLine(const QString &settings);

    // A reference, so the object neither owns nor copies the link, and it cannot be rebound after
    // construction.
    uclKmif &m_link;
};
