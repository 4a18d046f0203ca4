// The version numbers of the public header against what the DLL says of itself: its version
// resource (fixed numbers and texts) and the version text of Identity.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "refhost/plugin.h"

using namespace refhost;

namespace {

// The version resource of the loaded DLL, as GetFileVersionInfoW reads it from the file.
std::vector<uint8_t> VersionResource(HMODULE module) {
  // The test compares the resource in the DLL's file on disk, found through the loaded module's
  // own path, so it examines the copy that was loaded and not another of the same name.
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(module, path, MAX_PATH);
  // A file with no version resource reports size 0, which gives an empty vector; a failed read is
  // also turned into an empty one, so callers have a single failure case to test.
  std::vector<uint8_t> data(GetFileVersionInfoSizeW(path, nullptr));
  if (data.empty() || !GetFileVersionInfoW(path, 0, static_cast<DWORD>(data.size()), data.data()))
    data.clear();
  return data;
}

// The key selects the string table for US English (0409) in Unicode (04B0). A missing or empty
// entry comes back as "?", so the comparison fails with readable output instead of dereferencing
// null.
std::wstring StringValue(std::vector<uint8_t>& resource, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueW(resource.data(), key.c_str(), &value, &length) || length == 0) return L"?";
  return static_cast<const wchar_t*>(value);
}

}  // namespace

TEST(TextsVersion, TheVersionResourceHasTheHeadersNumbers) {
  Plugin plugin;
  std::vector<uint8_t> resource = VersionResource(plugin.Module());
  ASSERT_FALSE(resource.empty());

  // VerQueryValueW hands out a pointer into the resource vector, which must stay alive and
  // unresized while `fixed` is used.
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(resource.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // MAKELONG takes the low word first, so a version 1.2.3 would give 0x00010002 here and
  // 0x00030000 below.
  const DWORD high = MAKELONG(KOVRIM_VERSION_MINOR, KOVRIM_VERSION_MAJOR);
  const DWORD low = MAKELONG(0, KOVRIM_VERSION_PATCH);
  EXPECT_EQ(fixed->dwFileVersionMS, high);
  EXPECT_EQ(fixed->dwFileVersionLS, low);
  EXPECT_EQ(fixed->dwProductVersionMS, high);
  EXPECT_EQ(fixed->dwProductVersionLS, low);

  const std::wstring text = std::to_wstring(KOVRIM_VERSION_MAJOR) + L"." +
                            std::to_wstring(KOVRIM_VERSION_MINOR) + L"." +
                            std::to_wstring(KOVRIM_VERSION_PATCH);
  EXPECT_EQ(StringValue(resource, L"FileVersion"), text);
  EXPECT_EQ(StringValue(resource, L"ProductVersion"), text);
  EXPECT_EQ(StringValue(resource, L"FileDescription"), L"Kovrim");
  EXPECT_EQ(StringValue(resource, L"ProductName"), L"Kovrim");
  // The licence, as LICENSE states it.
  EXPECT_EQ(StringValue(resource, L"LegalCopyright"), L"Copyright (c) The Kovrim developers. MIT License.");
  EXPECT_EQ(std::string(KOVRIM_VERSION_TEXT), std::string(text.begin(), text.end()));
}

TEST(TextsVersion, IdentityGivesTheMajorAndMinorVersion) {
  Plugin plugin;
  // Identity returns length-prefixed strings: byte 0 holds the length and the characters start at
  // byte 1, hence 256 bytes for a limit of 255. The other four texts get a limit of 0.
  uint8_t unused[4][256], version[256];
  plugin.Api().Identity(unused[0], 0, unused[1], 0, version, 255, unused[2], 0, unused[3], 0);
  const std::string expected =
      "V" + std::to_string(KOVRIM_VERSION_MAJOR) + "." + std::to_string(KOVRIM_VERSION_MINOR);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(version + 1), version[0]), expected);
}
