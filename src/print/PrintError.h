#pragma once
#include <QString>

// Why a print job stopped, as the user is told: thrown by the page head and
// the bodies, caught by the job, which aborts the document and shows it.
class PrintError {
public:
    explicit PrintError(QString message) : m_message(std::move(message)) {}
    const QString &message() const { return m_message; }

    // "Printing failed: <reason>".
    static PrintError Failed(const QString &reason);
    // The log asked for is not in the database.
    static PrintError LogNotFound();

private:
    QString m_message;
};
