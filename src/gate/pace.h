#pragma once

#include <QObject>

namespace ledterm {

// "Tempo odesílání": the pause after each byte that the program's own tools send (the
// grid's tools, live sending, the send line, the player). The designed buttons and the
// value entry keep their own pauses. Remembering it is PaceSetting's business.
class Pace : public QObject {
    Q_OBJECT
public:
    explicit Pace(QObject *parent = nullptr);

    double ms() const { return m_ms; }
    // Kept within the allowed range; whether the open line can carry it is the caller's
    // question (paceProblem), since it depends on the port's rate.
    void setMs(double ms);

    // A number as a pace: within the range, the default for what is no number.
    static double bounded(double ms);

signals:
    void changed(double ms);

private:
    double m_ms;
};

} // namespace ledterm
