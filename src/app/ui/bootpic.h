#pragma once
#include <QWidget>

// The splash picture shown while the program starts: borderless, sized to its picture.
class TfrmBootPic : public QWidget {
public:
    TfrmBootPic();
};
