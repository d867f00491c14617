#pragma once

#include <QWidget>

// A bar from which one component of a colour is picked: dark on the left,
// the full component on the right, a marker at the current value. The colour
// is held as 0xAARRGGBB; picking replaces only this picker's byte.
class TColorPicker : public QWidget {
    Q_OBJECT
public:
    enum TComponent { cpRed = 16, cpGreen = 8, cpBlue = 0 };

    TColorPicker(TComponent component, QWidget* parent);

    TComponent Component() const { return FComponent; }
    quint32 Color() const { return FColor; }
    // Announces Changed only when the value really differs, so that two
    // controls that follow each other stop at the first echo.
    void SetColor(quint32 value);
    // This picker's byte of the colour.
    int Value() const { return int((FColor >> FComponent) & 0xFF); }

    // Where a value sits on the bar, and which value a point picks.
    int PositionOf(int value) const;
    int ValueAt(int x) const;

    QSize sizeHint() const override { return {200, 22}; }

signals:
    void Changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PickValue(int value);
    QRect BarRect() const;

    TComponent FComponent;
    quint32 FColor = 0xFFFF0000;
};
