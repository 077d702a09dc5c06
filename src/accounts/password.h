#pragma once
#include <QString>
#include <functional>

// Passwords of the users of an account set (Person.Pwl). They are kept as Argon2id hashes;
// an empty value means "no password", which only the empty entry matches. A stored value that
// is not a hash (an account set made elsewhere) is compared as text.
QString HashPassword(const QString& plain); // empty for an empty password
bool IsPasswordHash(const QString& stored);
bool PasswordMatches(const QString& stored, const QString& typed);

// Compares typed (as given) with the user's stored password; a clear-text password that
// matches is replaced by its hash. Never returns or logs the stored value.
bool CheckUserPassword(int userId, const QString& typed);
// Stores plain (already trimmed by the caller) as the user's password.
bool SetUserPassword(int userId, const QString& plain);

// Asks for a password with the prompt as the label: the password window of the desktop
// program, the installed prompter elsewhere. Empty when the window was closed.
using PasswordPromptFn = std::function<QString(const QString& prompt)>;
void SetPasswordPrompt(PasswordPromptFn fn);
QString PromptPassword(const QString& prompt);

// Asks until it matches when retry is set (the screen lock); otherwise asks once. The typed
// text is compared as typed.
bool ConfirmPassword(const QString& prompt, int userId, bool retry);
inline const QString kLockPrompt = QStringLiteral("请输入您的用户密码：");

// Installs the screen lock of the ground floor: the current user's password, asked until it
// matches (F8 of every dialog, the 锁定 command without a main window).
void InstallScreenLock();
