#pragma once

#include <QtGlobal>

class QColor;
class QImage;
class QPainter;
class QPen;

// A layout grid over the bitmap: drawn as thin silver lines when visible and,
// when enabled, pulling pixels dropped or moved by the mouse onto its lines.
class TGrid {
public:
    TGrid() = default;
    virtual ~TGrid() = default;
    TGrid(const TGrid&) = delete;
    TGrid& operator=(const TGrid&) = delete;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }

    bool Visibled() const { return FVisibled; }
    // Hiding also switches snapping off: the user should never be pulled onto
    // lines they cannot see. Showing again leaves snapping as it is.
    void SetVisibled(bool value);

    // Paints the lines over the whole device of the painter. Leaves the
    // painter's pen as the grid's pen; a hidden grid touches nothing.
    void Draw(QPainter& p);
    // Fills the image with the background and the lines: the same pixels as
    // filling and then Draw, in one pass over the memory instead of a span
    // per line and row. A painter that goes on drawing takes LinePen(), as
    // after Draw.
    void DrawOnBackground(QImage& image, const QColor& background);
    static QPen LinePen();

    // The spacing of the columns and of the rows.
    virtual qint32 ColumnStep() const = 0;
    virtual qint32 RowStep() const = 0;
    virtual void DrawVertLines(QPainter& p) = 0;
    virtual void DrawHorzLines(QPainter& p) = 0;
    virtual bool IsOnGridX(qint32 a) const = 0;
    virtual bool IsOnGridY(qint32 a) const = 0;
    virtual qint32 SnapX(qint32 a) const = 0;
    virtual qint32 SnapY(qint32 a) const = 0;

private:
    bool FEnabled = false;
    bool FVisibled = false;
};

// Equal spacing in both directions. The Y operations go through the virtual
// X ones, so a subclass that changes X changes Y alike.
class TSquareGrid : public TGrid {
public:
    explicit TSquareGrid(qint32 step);

    qint32 Step() const { return FStep; }

    qint32 ColumnStep() const override { return FStep; }
    qint32 RowStep() const override { return FStep; }
    void DrawVertLines(QPainter& p) override;
    void DrawHorzLines(QPainter& p) override;
    bool IsOnGridX(qint32 a) const override;
    bool IsOnGridY(qint32 a) const override;
    qint32 SnapX(qint32 a) const override;
    qint32 SnapY(qint32 a) const override;

private:
    qint32 FStep;
};

// Rows set √3 times the column spacing apart, so that points on every other
// crossing form equilateral triangles, the layout of a hexagonal lamp array.
class THexagonGrid : public TGrid {
public:
    explicit THexagonGrid(qint32 step);

    qint32 StepX() const { return FStepX; }
    qint32 StepY() const { return FStepY; }

    qint32 ColumnStep() const override { return FStepX; }
    qint32 RowStep() const override { return FStepY; }
    void DrawVertLines(QPainter& p) override;
    void DrawHorzLines(QPainter& p) override;
    bool IsOnGridX(qint32 a) const override;
    bool IsOnGridY(qint32 a) const override;
    qint32 SnapX(qint32 a) const override;
    qint32 SnapY(qint32 a) const override;

private:
    qint32 FStepX;
    qint32 FStepY;
};
