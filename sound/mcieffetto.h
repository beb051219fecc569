#pragma once
// Player for the short cues, on QSoundEffect: low latency, made for repeated short sounds.

#include "sound/mci.h"

class QSoundEffect;

namespace velmora {

class MciEffetto : public Mci
{
    Q_OBJECT
  public:
    using Mci::Mci;
    void comando(const QString& parola) override;
    bool aperto() const { return m_effetto != nullptr; }

  private:
    QSoundEffect* m_effetto = nullptr;
};

} // namespace velmora
