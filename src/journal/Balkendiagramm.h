#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

// A plain horizontal bar chart: one labelled bar per row, the longest bar for the
// largest value, the value at its end.
class Balkendiagramm : public QWidget {
public:
    explicit Balkendiagramm(QWidget* parent = nullptr);

    void setzeWerte(QList<QPair<QString, int>> werte);
    const QList<QPair<QString, int>>& werte() const { return werte_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QPair<QString, int>> werte_;
};
