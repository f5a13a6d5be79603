// The modem link on COM2 with the settings of a fresh configuration, a fake
// far end on the line, and a temporary directory for modem files.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "capture/capture_state.h"
#include "comm/fake_line.h"
#include "comm/modem_link.h"
#include "platform/dos/directories.h"
#include "shell/config.h"
#include "support/temp_dir.h"

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PowerOnVirtualPc();
    DosStartDirectories();  // C:\ is the test's directory
    Config.port = 2;
    Config.speed = 1200;
    Config.parity = 'E';
    Config.stopBits = 1;
    Config.dataBits = 7;
    Config.sendPacing = SendPacingNone;
    Config.outputBufferSize = 1024;
    Config.inputBufferSize = 1024;
    Config.portBase[1] = 0x3F8;
    Config.portBase[2] = 0x2F8;
    Config.portBase[3] = 0x3E8;
    Config.portBase[4] = 0x2E8;
    Config.modemFileName = "TEST.MOD";
    Config.charDelay = 150;
    Config.tcnx = 100;
    Config.tdcx = 0;
    Config.tatt = 500;
    Config.portIrq[1] = 4;
    Config.portIrq[2] = 3;
    Config.portIrq[3] = 3;
    Config.portIrq[4] = 3;
    Config.irqShared[0] = Config.irqShared[1] = false;
    DelaiValue = 200;
    CaptureMode = CaptureModeNone;
    AllocatePageBuffer();
    line = PlugFakeLine(1);
  }
  void TearDown() override {
    LinkClose();
    ReleasePageBuffer();
  }

  void WriteModemFile(const std::string& content) { WriteWholeFile(dir.file("TEST.MOD"), content); }
  // Bytes the far end sends, from a millisecond from now.
  void Arrive(const std::string& bytes) { line->Arrive(bytes, ProgramTimeUs() + 1000); }

  TempDir dir;
  FakeLine* line = nullptr;
};

// One character at 1200 bit/s, 7 data bits, even parity, 1 stop bit.
constexpr uint64_t CharacterUs = 8334;
