#pragma once
#include <QColor>
#include <QWidget>

// A round status lamp: a filled circle with a border of its own colour.
class StatusLamp : public QWidget {
    Q_OBJECT
public:
    explicit StatusLamp(QWidget *parent = nullptr) : QWidget(parent) {}
    void setColors(const QColor &fill, const QColor &border);
    QColor fillColor() const { return m_fill; }
    QColor borderColor() const { return m_border; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill = Qt::gray;
    QColor m_border = Qt::darkGray;
};
