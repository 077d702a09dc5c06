/*
 * Keeps one owned instance of each UI service in a function-local static per type, reached through
 * Set/Current pairs. The progress helpers forward to the sink when one is installed. ShellOpenFile
 * and ShellRun check the path, start it, and report failures through ShowMsgBox.
 */
#include "app/uiservices.h"
#include "app/prompter.h"
#include <QFileInfo>
#include <QProcess>

namespace {
// There is one static unique_ptr per service type, created on first use. Setting a new service
// replaces and destroys the previous one.
template <typename T> std::unique_ptr<T>& slot()
{
    static std::unique_ptr<T> p;
    return p;
}

// Without a window, open with the desktop's opener.
class XdgOpener : public FileOpener {
public:
    bool open(const QString& path) override
    {
        // startDetached reports only whether the opener process started, not whether it could open
        // the file.
        return QProcess::startDetached(QStringLiteral("xdg-open"), {path});
    }
};
}

void SetPicker(std::unique_ptr<Picker> p) { slot<Picker>() = std::move(p); }
Picker* CurrentPicker() { return slot<Picker>().get(); }
void SetProgressSink(std::unique_ptr<ProgressSink> p) { slot<ProgressSink>() = std::move(p); }
ProgressSink* CurrentProgress() { return slot<ProgressSink>().get(); }
void SetFileChooser(std::unique_ptr<FileChooser> p) { slot<FileChooser>() = std::move(p); }
FileChooser* CurrentFileChooser() { return slot<FileChooser>().get(); }
void SetFileOpener(std::unique_ptr<FileOpener> p) { slot<FileOpener>() = std::move(p); }
FileOpener* CurrentFileOpener()
{
    // The opener slot is filled lazily: with none installed, the first call installs an XdgOpener,
    // which later calls reuse.
    if (!slot<FileOpener>())
        slot<FileOpener>() = std::make_unique<XdgOpener>();
    return slot<FileOpener>().get();
}

void ShowProgress(const QString& text, int maximum)
{
    if (auto* p = CurrentProgress())
        p->show(text, maximum);
}

void StepProgress(int position)
{
    if (auto* p = CurrentProgress())
        p->step(position);
}

void HideProgress()
{
    if (auto* p = CurrentProgress())
        p->hide();
}

bool ShellOpenFile(const QString& path)
{
    // An empty path fails without showing any message.
    if (path.isEmpty())
        return false;
    if (!QFileInfo::exists(path)) {
        ShowMsgBox(QStringLiteral("错误:没有找到文件"), QStringLiteral("提示"), MB_OK);
        return false;
    }
    if (CurrentFileOpener()->open(path))
        return true;
    ShowMsgBox(QStringLiteral("执行") + path + QStringLiteral("出错！"), QStringLiteral("提示"), MB_OK);
    return false;
}

bool ShellRun(const QString& path, const QStringList& args)
{
    if (!path.isEmpty() && QProcess::startDetached(path, args))
        return true;
    // Every failure shows a message. A path that exists but would not start gets the execution
    // error; a missing file or an empty path gets the not-found one.
    const QString text = QFileInfo::exists(path) ? QStringLiteral("执行") + path + QStringLiteral("出错！")
                                                 : QStringLiteral("错误:没有找到文件");
    ShowMsgBox(text, QStringLiteral("柏川商通管理系统"), MB_OK | MB_ICONERROR);
    return false;
}
