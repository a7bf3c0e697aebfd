#pragma once

#include "ui/controls/gesture_host.h"

namespace Varo
{
// What the film-strip editor asks of the plug-in. Indices are parameter
// indices and values are normalised to [0, 1]. Every SetParamFromEditor comes
// between a BeginEdit and an EndEdit of its index, one edit at a time, so that
// a host can pass them on as they come.
class EditorHost : public GestureHost
{
public:
  virtual void SetParamFromEditor(int index, double normalized) = 0;

  // An edit's value, under the plug-in's own name for it.
  void PerformEdit(int index, double normalized) final { SetParamFromEditor(index, normalized); }

protected:
  ~EditorHost() = default;
};
} // namespace Varo
