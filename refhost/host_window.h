// The host window that receives the plug-in's error reports: a message-only window that
// answers 1029 with a text buffer of its own and records every message in order.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace refhost {

struct ReceivedMessage {
  UINT message;         // 1029, 1028 or 1030
  WPARAM wParam;
  std::u16string text;  // the buffer's text when the message arrived (1028 and 1030)
  DWORD threadId;       // the thread that sent it
  uint16_t controlWord;  // the x87 control word in force when the handler was entered
  uint16_t x87Flags;     // and the exception flags (bits 0 to 5 of the status word)
};

class HostWindow {
 public:
  // Creates the window on the calling thread (reports sent from this thread are handled at
  // once); with `ownThread` the window lives on a thread of its own that pumps messages and,
  // when given, calls `betweenMessages` each time it has handled what was waiting (a host
  // whose window thread uses the plug-in in its own loop).
  explicit HostWindow(bool ownThread = false, std::function<void()> betweenMessages = {});
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  HWND Handle() const { return hwnd_; }

  // Answer 1029 with no buffer (0), as a host without one would.
  void AnswerWithoutBuffer(bool on) { noBuffer_ = on; }
  // Runs `hook` in the handler of 1029, before the buffer is given (set it before reports come).
  void OnBufferRequest(std::function<void()> hook) { onBufferRequest_ = std::move(hook); }
  // Runs `hook` in the handler of 1028, after the text is recorded (set it before reports come).
  void OnShow(std::function<void()> hook) { onShow_ = std::move(hook); }

  // Sends the window a message of its own from the calling thread and waits while its handler
  // runs `task` on the window's thread (a host thread that sends to the window's thread).
  void RunSent(const std::function<void()>& task) const;

  std::vector<ReceivedMessage> Messages() const;
  // The texts of the completed reports (one per 1028 message).
  std::vector<std::u16string> Reports() const;
  void Clear();

 private:
  static LRESULT CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM);
  void Create();

  HWND hwnd_ = nullptr;
  bool noBuffer_ = false;
  std::function<void()> onBufferRequest_;
  std::function<void()> onShow_;
  wchar_t buffer_[10000 / sizeof(wchar_t) + 16] = {};
  mutable std::mutex mutex_;
  std::vector<ReceivedMessage> messages_;
  std::thread pump_;
  DWORD pumpThreadId_ = 0;
};

}  // namespace refhost
