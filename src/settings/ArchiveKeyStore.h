#pragma once

#include <QString>
#include <QStringList>

// Where an archive's key is kept.
enum class KeyPlace { Nowhere, Keyring, SettingsFile };

// The keys of one archive: the one it opens with, the one a change of key is moving it to
// (kept until the change is complete, so that a change cut off at any moment can be
// finished at the next open), and the earlier ones, which older backups still need.
struct ArchiveKeys {
    QString current;
    QString pending;
    QStringList former;

    // Every key a file of this archive may be encrypted with, the current one first.
    QStringList all() const;
};

// The keys of the archive beside a settings file. They live in the desktop's keyring when one
// answered when the archive got its key, otherwise in the settings file (mode 600); the
// settings file's section [database] says which. The rest of the settings file is left as
// the user wrote it.
class ArchiveKeyStore {
public:
    explicit ArchiveKeyStore(const QString& settingsFile);

    KeyPlace place() const;
    // A key written into the settings file by hand or by an earlier version that delivered
    // one key for every archive: the archive must move to a key of its own.
    bool holdsDeliveredKey() const;

    // Throws std::runtime_error with a Chinese text when there is no key or the keyring
    // holding it does not answer.
    ArchiveKeys read() const;
    // Replaces the keys in one step: in the keyring when it answers, else in the settings
    // file; keys once in the settings file stay there. Throws std::runtime_error when the
    // settings file cannot be written.
    void write(const ArchiveKeys& keys);

    // Whether the administrator still has to be told to print the recovery sheet.
    bool recoverySheetDue() const;
    void setRecoverySheetDue(bool due);

    // "系统密钥环" or the settings file, as the parameters window shows it.
    static QString placeText(KeyPlace place);

private:
    QString m_settingsFile;
};
