/*
 * Runs one keychain job per read, write or remove and makes it look like a plain blocking call.
 * Each call builds its job with makeJob and hands it to runJob, which spins a local event loop
 * until the job finishes or the time-out quits the loop. After a time-out the job no longer
 * belongs to the caller, so its result may be looked at only when runJob returned true. A write
 * counts as done only after a second job has read the same text back.
 */
#include "settings/Keyring.h"

#include <QEventLoop>
#include <QTimer>
#include <memory>
#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("chengchuan");

// Runs the job to its end or to the time-out; false when it timed out. A job that times out
// is left to delete itself whenever the service answers; a finished one is the caller's.
bool runJob(std::unique_ptr<QKeychain::Job>& owned)
{
    QKeychain::Job& job = *owned;
    QEventLoop loop;
    bool finished = false;
    // The loop is the context object, so the connection ends with it; a job that answers after the
    // time-out cannot reach these dead locals.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&]() {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(Keyring::kTimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    // quit() has no effect on a loop that is not running yet, so a job already finished by start()
    // must not enter exec(). User input stays queued meanwhile, so a click cannot start another
    // action in the middle of the call.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        // Auto-delete goes on before the pointer is given up, otherwise nobody would free the job.
        job.setAutoDelete(true);
        owned.release();
    }
    return finished;
}

template <typename Job> std::unique_ptr<QKeychain::Job> makeJob(const QString& entry)
{
    auto job = std::make_unique<Job>(kService);
    // The caller still reads error and text after finished, so the job must not delete itself
    // then.
    job->setAutoDelete(false);
    // Without a secure store the job fails; it does not fall back to storing plain text.
    job->setInsecureFallback(false);
    job->setKey(entry);
    return job;
}

QString timedOut()
{
    return QStringLiteral("系统密钥环没有应答。");
}

} // namespace

Keyring::Answer Keyring::read(const QString& entry)
{
    Answer answer;
    std::unique_ptr<QKeychain::Job> owned = makeJob<QKeychain::ReadPasswordJob>(entry);
    auto* job = static_cast<QKeychain::ReadPasswordJob*>(owned.get());
    if (!runJob(owned)) {
        answer.error = timedOut();
        return answer;
    }
    if (job->error() == QKeychain::NoError) {
        answer.answered = true;
        answer.text = job->textData();
    } else if (job->error() == QKeychain::EntryNotFound) {
        // text stays unset here, which tells an absent entry from an empty one.
        answer.answered = true;
    } else {
        answer.error = job->errorString();
    }
    return answer;
}

bool Keyring::write(const QString& entry, const QString& text, QString* error)
{
    std::unique_ptr<QKeychain::Job> owned = makeJob<QKeychain::WritePasswordJob>(entry);
    static_cast<QKeychain::WritePasswordJob*>(owned.get())->setTextData(text);
    if (!runJob(owned)) {
        if (error)
            *error = timedOut();
        return false;
    }
    if (owned->error() != QKeychain::NoError) {
        if (error)
            *error = owned->errorString();
        return false;
    }
    // Only what reads back the same counts as kept.
    Answer back = read(entry);
    // back.error is empty when the service answered but the entry is absent or differs, hence the
    // text of our own.
    if (!back.text || *back.text != text) {
        if (error)
            *error = back.error.isEmpty() ? QStringLiteral("系统密钥环没有保存密钥。") : back.error;
        return false;
    }
    return true;
}

void Keyring::remove(const QString& entry)
{
    std::unique_ptr<QKeychain::Job> owned = makeJob<QKeychain::DeletePasswordJob>(entry);
    runJob(owned);
}
