// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes from a Minitel's socket, as the bridge's menu reads them: each
// gives nothing, a character it can show or one of the function keys; the
// parity bit changes nothing; and whatever came before, the reader is never
// left inside a sequence: after four EOT (the longest answer left to pass
// over is three bytes), SEP ENVOI reads as ENVOI, so a key always gets
// through.
#include <cstddef>
#include <cstdint>

#include "bridge/minitel_input.h"

namespace {

constexpr uint8_t Eot = 0x04;

bool Readable(const MinitelInput& input) {
  switch (input.kind) {
    case MinitelInput::None: return input.code == 0;
    case MinitelInput::Character: return input.code >= 0x20 && input.code < 0x7F;
    case MinitelInput::Key: return input.code >= KeyEnvoi && input.code <= KeyConnexionFin;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MinitelReader reader, flipped;
  for (size_t i = 0; i < size; ++i) {
    const MinitelInput input = reader.Read(data[i]);
    const MinitelInput other = flipped.Read(data[i] ^ 0x80);
    if (!Readable(input) || input.kind != other.kind || input.code != other.code) __builtin_trap();
  }
  for (int i = 0; i < 4; ++i)
    if (reader.Read(Eot).kind != MinitelInput::None) __builtin_trap();
  const MinitelInput sep = reader.Read(MinitelSep), envoi = reader.Read(KeyEnvoi);
  if (sep.kind != MinitelInput::None || envoi.kind != MinitelInput::Key || envoi.code != KeyEnvoi) __builtin_trap();
  return 0;
}
