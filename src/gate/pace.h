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

    // The pause in force: at the line's speed, the time a byte takes on the open line
    // (once it is known), otherwise the pause chosen.
    double ms() const { return m_lineSpeed && m_lineByteMs > 0 ? m_lineByteMs : m_ms; }
    // The pause chosen, also while the line's speed is in force.
    double chosenMs() const { return m_ms; }
    bool atLineSpeed() const { return m_lineSpeed; }
    // A pause of one's own, kept within the allowed range; whether the open line can carry
    // it is the caller's question (paceProblem), since it depends on the port's rate.
    void setMs(double ms);
    // "rychlostí linky": each byte as soon as the one before has left the line.
    void setAtLineSpeed(bool on = true);
    // The open line's byte time (lineByteMs), told whenever a port opens; 0: not known.
    void setLineByteMs(double ms);

    // A number as a pace: within the range, the default for what is no number.
    static double bounded(double ms);

signals:
    void changed(double ms);

private:
    void tell(double before);

    double m_ms;
    double m_lineByteMs = 0;
    bool m_lineSpeed = false;
};

} // namespace ledterm
