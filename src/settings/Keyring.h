#pragma once

#include <QString>
#include <optional>

// The desktop's keyring (Secret Service) through QtKeychain. Each call waits for the service
// in a local event loop, but never longer than kTimeoutMs: a machine without a keyring
// answers with an error (or not at all) and the caller falls back to the settings file.
class Keyring {
public:
    static constexpr int kTimeoutMs = 5000;

    struct Answer {
        bool answered = false; // the service was reached (an absent entry is an answer)
        std::optional<QString> text; // the entry, when it exists
        QString error; // why not, when not answered
    };

    static Answer read(const QString& entry);
    // True when the entry is written; error (when given) says why not.
    static bool write(const QString& entry, const QString& text, QString* error = nullptr);
    static void remove(const QString& entry);
};
