/*
 * Puts the window build's prompter, file chooser and file opener on Qt dialogs, each parented to
 * the active window. InstallWidgetServices registers one of each. message turns the flag bits into
 * an icon and a button set, gives the buttons their own captions, and maps the pressed button back
 * to an ID code. inputText writes value only when the dialog was accepted, so a cancel leaves the
 * caller's default in place.
 */
#include "app/ui/messageboxprompter.h"
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

int MessageBoxPrompter::message(const QString& text, const QString& caption, unsigned flags)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    QString body = text;
    // Carriage returns become newlines so text written with \r still breaks lines in the box; a
    // \r\n pair becomes two newlines, so "a\r\nb" shows an empty line between a and b.
    box.setText(body.replace(QLatin1Char('\r'), QLatin1Char('\n')));
    // The bits masked by 0xF0 choose the icon and the bits masked by 0xF choose the buttons; an
    // icon value outside the four cases leaves the box without an icon.
    switch (flags & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    // Each entry ties a Qt standard button to its UTF-8 caption and to the code returned when that
    // button is pressed.
    struct B { QMessageBox::StandardButton button; const char* text; int code; };
    std::vector<B> buttons;
    switch (flags & 0xF) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, "确定", IDOK}, {QMessageBox::Cancel, "取消", IDCANCEL}}; break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, "是(&Y)", IDYES}, {QMessageBox::No, "否(&N)", IDNO}, {QMessageBox::Cancel, "取消", IDCANCEL}};
        break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, "是(&Y)", IDYES}, {QMessageBox::No, "否(&N)", IDNO}}; break;
    default: buttons = {{QMessageBox::Ok, "确定", IDOK}}; break;
    }
    QMessageBox::StandardButtons all;
    for (const B& b : buttons)
        all |= b.button;
    // The buttons must exist before box.button() can return them for relabelling; the captions
    // replace Qt's own translated texts.
    box.setStandardButtons(all);
    for (const B& b : buttons)
        box.button(b.button)->setText(QString::fromUtf8(b.text));
    // exec returns the StandardButton value of the pressed button; a result that matches no entry
    // falls through to IDCANCEL.
    const int pressed = box.exec();
    for (const B& b : buttons)
        if (pressed == b.button)
            return b.code;
    return IDCANCEL;
}

bool MessageBoxPrompter::inputText(const QString& caption, const QString& label, bool secret, QString& value)
{
    bool ok = false;
    const QString v = QInputDialog::getText(QApplication::activeWindow(), caption, label,
                                            secret ? QLineEdit::Password : QLineEdit::Normal, value, &ok);
    if (ok)
        value = v;
    return ok;
}

QString DialogFileChooser::openFile(const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder, filter);
}

QString DialogFileChooser::saveFile(const QString& caption, const QString& suggested, const QString& filter)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, suggested, filter);
}

bool DesktopFileOpener::open(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void InstallWidgetServices()
{
    SetPrompter(std::make_unique<MessageBoxPrompter>());
    SetFileChooser(std::make_unique<DialogFileChooser>());
    SetFileOpener(std::make_unique<DesktopFileOpener>());
}
