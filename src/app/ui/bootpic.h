#pragma once
#include <QWidget>

// The splash picture shown while the program starts: borderless, sized to its picture.
class BootPic : public QWidget {
public:
    BootPic();
};
