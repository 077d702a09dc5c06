#include "app/ui/bootpic.h"
#include "app/schema.h"
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

BootPic::BootPic()
    // Not kept on top: a message of the start (a damaged folder) must come up in front of it.
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    InitCoreResources();
    QPixmap pic(QStringLiteral(":/splash.png"));
    auto* label = new QLabel(this);
    label->setScaledContents(true);
    label->setPixmap(pic);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    setFixedSize(pic.isNull() ? QSize(403, 261) : pic.size());
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}
