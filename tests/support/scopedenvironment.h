#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

// Sets environment variables for the length of a scope and puts back what was there, also when
// an assertion leaves the test early. A null value unsets the variable.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment()
    {
        for (auto it = saved_.cbegin(); it != saved_.cend(); ++it)
            it.value() ? qputenv(it.key(), *it.value()) : qunsetenv(it.key());
    }
    void set(const char* name, const QString& value)
    {
        if (!saved_.contains(name))
            saved_.insert(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }
    // A home folder of the test's own, whose documents folder is the user's save folder; no
    // user-dirs.dirs of the real user is read.
    void setUserHome(const QString& home)
    {
        set("HOME", home);
        set("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    }

private:
    QMap<const char*, std::optional<QByteArray>> saved_;
};
