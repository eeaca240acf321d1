#pragma once

#include "ui/PictureLoader.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

// Shows a picture unscaled from its top left corner on its background colour.
// With automatic sizing it takes the picture's size; without, it keeps its own
// and cuts the picture off at the right and bottom.
class PictureBox : public QWidget {
public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setAutoSize(bool on);
    bool autoSize() const { return autoSize_; }
    void setBackground(const QColor& color);

    const QPixmap& picture() const { return picture_; }
    void setPicture(const QPixmap& picture);

    // Position in twips as real numbers; the widget's pixels are rounded from them.
    double leftTwips() const { return left_; }
    double topTwips() const { return top_; }
    void moveTwips(double left, double top);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    QColor background_{Qt::white};
    bool autoSize_ = false;
    double left_ = 0;
    double top_ = 0;
};
