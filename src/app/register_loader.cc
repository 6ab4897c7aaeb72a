// The load thread: openRegisters with run-time errors handed back to the
// main thread, which reports them after joining.
#include "app/register_loader.h"

namespace app {

RegisterLoader::RegisterLoader(Registers& r, int historyMonths) {
  thread_ = std::thread([this, &r, historyMonths] {
    store::deferRuntimeErrorsOnThisThread();
    try {
      openRegisters(r, historyMonths);
      // The search indexes too, so that the first search need not wait.
      r.tutores.searchIndex();
      r.asesores.searchIndex();
      r.mentores.searchIndex();
      r.alumnos.searchIndex();
    } catch (const store::DeferredRuntimeError& e) {
      failure_ = e;
    }
  });
  // A run-time error of the main thread meanwhile ends the program only
  // once the load no longer uses what ending destroys.
  store::setBeforeReport([this] { join(); });
}

RegisterLoader::~RegisterLoader() {
  join();
}

void RegisterLoader::join() {
  if (thread_.joinable()) thread_.join();
}

void RegisterLoader::finish() {
  store::setBeforeReport(nullptr);
  join();
  if (!failure_) return;
  const store::DeferredRuntimeError e = *failure_;
  failure_.reset();
  store::runtimeError(e.code, e.place.c_str(),
                      e.failedFile.empty() ? nullptr : e.failedFile.c_str());
}

}  // namespace app
