/*
 * Hashes, checks and stores users' passwords with libsodium's crypto_pwhash string functions, and
 * asks for a password through a replaceable prompt. sodium_init runs once, on first use. If it
 * fails, hashing yields empty text and any check against a hash fails. A successful check against
 * a clear-text stored value replaces that value with its hash. The prompt slot is one function for
 * the whole process; while it is empty, the current prompter asks instead.
 */
#include "accounts/password.h"
#include "app/appstate.h"
#include "app/commanddispatch.h"
#include "app/dataservices.h"
#include "app/prompter.h"
#include <sodium.h>

namespace {
bool sodiumReady()
{
    // A function-local static is initialised once. sodium_init returns -1 only on failure; it
    // returns 1 when libsodium is already initialised.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

PasswordPromptFn& promptSlot()
{
    static PasswordPromptFn fn;
    return fn;
}

QString storedPassword(int userId)
{
    return GetFieldValue(QStringLiteral("SELECT Pwl FROM Person WHERE ID=?"), {userId}, QStringLiteral("Pwl"));
}
}

QString HashPassword(const QString& plain)
{
    // An empty password gives empty text, the stored form of "no password". Empty text also comes
    // back when libsodium is unavailable, and SetUserPassword then refuses a non-empty password.
    if (plain.isEmpty() || !sodiumReady())
        return QString();
    const QByteArray utf8 = plain.toUtf8();
    // crypto_pwhash_STRBYTES holds the whole NUL-terminated encoded string, with its salt and
    // parameters.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

bool PasswordMatches(const QString& stored, const QString& typed)
{
    // Empty stored text matches only an empty entry: stored "" with typed "x" is false.
    if (stored.isEmpty())
        return typed.isEmpty();
    if (!IsPasswordHash(stored))
        return stored == typed;
    // A hash never matches an empty entry.
    if (typed.isEmpty() || !sodiumReady())
        return false;
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), static_cast<unsigned long long>(utf8.size())) == 0;
}

bool CheckUserPassword(int userId, const QString& typed)
{
    const QString stored = storedPassword(userId);
    if (!PasswordMatches(stored, typed))
        return false;
    // Runs only after a match, so the typed text is the correct password being rehashed.
    if (!stored.isEmpty() && !IsPasswordHash(stored))
        SetUserPassword(userId, typed); // clear text from elsewhere: keep only the hash from now on
    return true;
}

bool SetUserPassword(int userId, const QString& plain)
{
    const QString hash = HashPassword(plain);
    // An empty plain stores empty text and clears the password. A non-empty one whose hash failed
    // is refused, not cleared.
    if (!plain.isEmpty() && hash.isEmpty())
        return false;
    // True only when exactly one Person row has this ID; an unknown ID gives false.
    return ExecSQLCount(AccountDb(), QStringLiteral("UPDATE Person SET Pwl=? WHERE ID=?"), {hash, userId}) == 1;
}

void SetPasswordPrompt(PasswordPromptFn fn)
{
    promptSlot() = std::move(fn);
}

QString PromptPassword(const QString& prompt)
{
    if (promptSlot())
        return promptSlot()(prompt);
    QString value;
    // A cancelled input gives empty text, which matches only a user without a password.
    if (!CurrentPrompter().inputText(QStringLiteral("用户密码"), prompt, true, value))
        return QString();
    return value;
}

bool ConfirmPassword(const QString& prompt, int userId, bool retry)
{
    // With retry set, the loop ends only on a match; each miss shows message 10 and asks again.
    for (;;) {
        if (CheckUserPassword(userId, PromptPassword(prompt)))
            return true;
        if (!retry)
            return false;
        ShowSysMsg(10, QStringLiteral("密码错误，请重新输入！"));
    }
}

void InstallScreenLock()
{
    // CurrentUserId is read each time the lock runs, so the lock follows whoever is logged in
    // then.
    SetScreenLock([] { return ConfirmPassword(kLockPrompt, App().CurrentUserId, true); });
}
