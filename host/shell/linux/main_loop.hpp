#pragma once
// The main thread of the GLib main loop (the default main context), which GTK and WebKit run on.

#include "host/shell/main_thread.hpp"

#include <functional>
#include <memory>

namespace korvane {

// Queued work runs from an idle source of the default main context: on a later turn of the loop,
// whichever thread posted it. Create, close and destroy it on the main thread.
class GlibMainThread final : public QueuedMainThread {
  public:
    GlibMainThread();
    ~GlibMainThread() override; // closes
    GlibMainThread(const GlibMainThread&) = delete;
    GlibMainThread& operator=(const GlibMainThread&) = delete;

  protected:
    void wake() override;

  private:
    struct Target;
    std::shared_ptr<Target> m_target;
};

// The program's main thread: the window, the bridge and the plug-ins answer through it. The
// shell closes it when the window goes. Never destroyed.
GlibMainThread& default_main_thread();

// Shorthands for the default main thread.
void run_on_main_loop(std::function<void()> work);
template <typename T>
void run_in_background(WorkerPool& pool, std::function<T()> work,
                       std::function<void(const T&)> done) {
    run_in_background<T>(pool, default_main_thread(), std::move(work), std::move(done));
}

} // namespace korvane
