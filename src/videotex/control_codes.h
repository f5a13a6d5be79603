// SPDX-License-Identifier: GPL-3.0-or-later
// The C0 control codes the Minitel's two modes act on, Videotex and
// téléinformatique, as both decoders and the keyboard name them.
#pragma once
#include <cstdint>

enum ControlCode : uint8_t {
  CodeNul = 0x00,
  CodeBel = 0x07,
  CodeBs = 0x08,
  CodeHt = 0x09,
  CodeLf = 0x0A,
  CodeVt = 0x0B,
  CodeFf = 0x0C,
  CodeCr = 0x0D,
  CodeSo = 0x0E,
  CodeSi = 0x0F,
  CodeDc1 = 0x11,
  CodeRep = 0x12,
  CodeSep = 0x13,
  CodeDc4 = 0x14,
  CodeSs2 = 0x16,
  CodeCan = 0x18,
  CodeSs2Alternate = 0x19,
  CodeSub = 0x1A,
  CodeEsc = 0x1B,
  CodeRs = 0x1E,
  CodeUs = 0x1F,
};
