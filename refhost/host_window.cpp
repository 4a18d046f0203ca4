// The message-only host window.
#include "refhost/host_window.h"

#include <condition_variable>

#include "kovrim.h"
#include "refhost/x87_state.h"

namespace refhost {

namespace {
constexpr wchar_t kClassName[] = L"KovrimReferenceHostWindow";
constexpr UINT kRunSentMessage = WM_APP + 1;  // lParam: the task

void RegisterClassOnce() {
  // A static local is initialised once even when several threads build windows, so the class is
  // registered a single time. It starts with DefWindowProcW because creation messages arrive
  // before Create has stored the object's address.
  static bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    return RegisterClassW(&wc) != 0;
  }();
  (void)registered;
}
}  // namespace

HostWindow::HostWindow(bool ownThread, std::function<void()> betweenMessages) {
  RegisterClassOnce();
  if (!ownThread) {
    Create();
    return;
  }
  std::mutex m;
  std::condition_variable ready;
  bool created = false;
  // The locals are captured by reference, which holds because the constructor waits below until
  // the window exists; `betweenMessages` is copied because the loop uses it long after the
  // constructor has returned.
  pump_ = std::thread([&, betweenMessages] {
    Create();
    // Stored before `created` is set under the mutex, so the constructor returns with both the
    // handle and the thread id visible to its caller.
    pumpThreadId_ = GetCurrentThreadId();
    {
      std::lock_guard<std::mutex> lock(m);
      created = true;
    }
    ready.notify_one();
    MSG msg;
    if (!betweenMessages) {
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    } else {
      // PeekMessageW does not wait: with an empty queue the loop goes straight to
      // `betweenMessages` and round again. WM_QUIT only sets the flag, so what is still queued is
      // drained first and the hook is not called after it.
      for (bool quit = false; !quit;) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
          if (msg.message == WM_QUIT) quit = true;
          DispatchMessageW(&msg);
        }
        if (!quit) betweenMessages();
      }
    }
    // A window can be destroyed only by the thread that created it, hence here and not in the
    // destructor.
    DestroyWindow(hwnd_);
  });
  std::unique_lock<std::mutex> lock(m);
  ready.wait(lock, [&] { return created; });
}

void HostWindow::Create() {
  hwnd_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  // The object's address goes in before the procedure is swapped, so Procedure finds it from its
  // first message on.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
}

HostWindow::~HostWindow() {
  if (pump_.joinable()) {
    // Ends the pump loop from outside; the join then keeps the members alive until the thread has
    // stopped using them.
    PostThreadMessageW(pumpThreadId_, WM_QUIT, 0, 0);
    pump_.join();
  } else if (hwnd_) {
    DestroyWindow(hwnd_);
  }
}

LRESULT CALLBACK HostWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self && (message == KOVRIM_MSG_BUFFER || message == KOVRIM_MSG_SHOW ||
               message == KOVRIM_MSG_DONE)) {
    // The x87 state is read here, ahead of the lock, the text copy and the hooks, any of which
    // could alter it.
    ReceivedMessage received{message, wParam, {}, 0, ControlWord(), ExceptionFlags()};
    received.threadId = GetWindowThreadProcessId(hwnd, nullptr);
    // For 1029 wParam is not taken as a text. For the others the text is copied, since the next
    // request empties the shared buffer.
    if (message != KOVRIM_MSG_BUFFER && wParam != 0)
      received.text = reinterpret_cast<const char16_t*>(wParam);
    {
      // The lock ends with this block, before a hook runs: a hook may then call Messages() or
      // Clear(), which take the same non-recursive mutex.
      std::lock_guard<std::mutex> lock(self->mutex_);
      self->messages_.push_back(received);
    }
    if (message == KOVRIM_MSG_BUFFER) {
      if (self->onBufferRequest_) self->onBufferRequest_();
      if (self->noBuffer_) return 0;
      self->buffer_[0] = 0;
      return reinterpret_cast<LRESULT>(self->buffer_);
    }
    if (message == KOVRIM_MSG_SHOW && self->onShow_) self->onShow_();
    return 0;
  }
  if (message == kRunSentMessage) {
    (*reinterpret_cast<const std::function<void()>*>(lParam))();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void HostWindow::RunSent(const std::function<void()>& task) const {
  // SendMessageW returns only after the handler has run, so passing the address of the caller's
  // `task` is enough. From the window's own thread it calls the procedure directly.
  SendMessageW(hwnd_, kRunSentMessage, 0, reinterpret_cast<LPARAM>(&task));
}

std::vector<ReceivedMessage> HostWindow::Messages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return messages_;
}

std::vector<std::u16string> HostWindow::Reports() const {
  std::vector<std::u16string> reports;
  // Works on the copy Messages() returns, so the lock is not held while the texts are gathered.
  for (const ReceivedMessage& m : Messages())
    if (m.message == KOVRIM_MSG_SHOW) reports.push_back(m.text);
  return reports;
}

void HostWindow::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  messages_.clear();
}

}  // namespace refhost
