#pragma once
// The age limit of the check, written through the settings: every window
// that shows the check (the results, the weather lists) follows a change
// at once, whichever set it shows.

#include <QObject>

namespace nimbulon {

class CPlatformServices;

class CCheckSettings : public QObject {
  Q_OBJECT
 public:
  static CCheckSettings& Instance();
  // Writes the limit and tells every window; nothing when it is the same.
  void SetMaxAgeHours(CPlatformServices& platform, int hours);

 signals:
  void maxAgeChanged();
};

}  // namespace nimbulon
