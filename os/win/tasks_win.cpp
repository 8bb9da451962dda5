/*
 * Reads, creates, changes and deletes tasks of the Windows task scheduler through its COM
 * interfaces, and asks the service control manager whether the scheduler's service runs. Each
 * public WinTaskScheduler method opens its own COM apartment, connects a fresh scheduler service
 * to one folder through ConnectFolder, and returns the first failing HRESULT as its TaskResult.
 * RegisterTask builds a new definition in FillDefinition, filling settings, principal, triggers,
 * actions and registration info in that order, before the folder registers it. RegisterEnabled
 * instead re-registers a task's existing definition with only Enabled changed. Interface pointers
 * live in SchedulerPtr, whose put() releases any old pointer before handing out its slot.
 */
#include <windows.h>
#include <taskschd.h>

#include <utility>

#include "os/win/com.h"
#include "os/win/guarded_call_win.h"
#include "os/win/platform_win.h"
#include "os/win/text_win.h"

namespace flinkolo::os::win {
namespace {

// Every call into the task scheduler goes through Guarded: under Wine a call whose RPC
// service is gone raises an exception instead of returning a failure, and no failure of
// the scheduler may end the program. What runs inside a guard is one raw call on
// arguments prepared outside it, since an exception leaves it without running destructors.

// An interface pointer of the scheduler whose release is guarded as well.
template <typename T>
class SchedulerPtr {
 public:
  SchedulerPtr() = default;
  ~SchedulerPtr() { reset(); }
  SchedulerPtr(const SchedulerPtr&) = delete;
  SchedulerPtr& operator=(const SchedulerPtr&) = delete;

  T* get() const { return p_; }
  // Releases any held interface first, so the slot handed out is null and a call that fills it
  // cannot leak the previous pointer; callers take this slot before entering a guard, which keeps
  // the guarded Release out of the guarded call.
  T** put() {
    reset();
    return &p_;
  }
  // The same slot typed for CoCreateInstance and QueryInterface, which write their result through
  // a void**.
  void** put_void() { return reinterpret_cast<void**>(put()); }
  void reset() {
    // std::exchange clears the member before the release, so a second reset or the destructor
    // never releases the same pointer twice.
    if (T* p = std::exchange(p_, nullptr)) Guarded([p] { return static_cast<long>(p->Release()); });
  }

 private:
  T* p_ = nullptr;
};

// The logon trigger's own interface; the mingw-w64 headers do not declare it.
struct LogonTrigger : public ITrigger {
  virtual HRESULT STDMETHODCALLTYPE get_Delay(BSTR* delay) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Delay(BSTR delay) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_UserId(BSTR* user) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_UserId(BSTR user) = 0;
};
// Asked for through QueryInterface in FillTriggers to reach put_UserId on a created trigger.
constexpr IID kIidLogonTrigger = {0x72dade38, 0xfae4, 0x4b3e, {0xba, 0xf4, 0x5d, 0x00, 0x9a, 0xf0, 0x2b, 0x1c}};

// The task scheduler object ("Schedule.Service") through its own interface; every
// operation creates and connects it anew.
HRESULT ConnectFolder(const std::string& folderPath, SchedulerPtr<ITaskService>& service,
                      SchedulerPtr<ITaskFolder>& folder) {
  // Taken outside the guard, so whatever the caller's service held is released before the creation
  // call runs.
  void** created = service.put_void();
  HRESULT hr = Guarded([&] {
    return CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService, created);
  });
  if (FAILED(hr)) return hr;
  // One empty VARIANT serves for the server, user, domain and password arguments of Connect below.
  Variant none;
  const VARIANT& empty = none.get();
  ITaskService* s = service.get();
  hr = Guarded([&] { return s->Connect(empty, empty, empty, empty); });
  if (FAILED(hr)) return hr;
  // The Bstr owns the converted folder path until the function returns, so the raw BSTR used
  // inside the guard stays valid.
  Bstr path(Widen(folderPath));
  BSTR p = path.get();
  ITaskFolder** f = folder.put();
  // Its result, like any earlier failure here, reaches the public methods unchanged.
  return Guarded([&] { return s->GetFolder(p, f); });
}

// COM's true is VARIANT_TRUE, which is -1, not 1, so a plain cast of the bool would be wrong.
VARIANT_BOOL Flag(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

HRESULT FillSettings(ITaskDefinition* definition, const TaskSettings& s) {
  SchedulerPtr<ITaskSettings> settings;
  ITaskSettings** put = settings.put();
  HRESULT hr = Guarded([&] { return definition->get_Settings(put); });
  if (FAILED(hr)) return hr;
  ITaskSettings* t = settings.get();
  Bstr limit(Widen(s.executionTimeLimit));
  BSTR l = limit.get();
  // Every flag and the time limit string are converted before any guarded call, so each lambda
  // only passes a prepared value.
  const VARIANT_BOOL enabled = Flag(s.enabled), hidden = Flag(s.hidden), hard = Flag(s.allowHardTerminate),
                     stop = Flag(s.stopIfGoingOnBatteries), demand = Flag(s.allowDemandStart),
                     disallow = Flag(s.disallowStartIfOnBatteries), available = Flag(s.startWhenAvailable);
  // The braced list evaluates all eight guarded setters left to right before the loop starts, so
  // every setter runs even after one fails; the loop then returns the first failure in list order,
  // e.g. put_Hidden's code even if put_AllowDemandStart also failed.
  for (HRESULT step :
       {Guarded([&] { return t->put_Enabled(enabled); }), Guarded([&] { return t->put_Hidden(hidden); }),
        Guarded([&] { return t->put_AllowHardTerminate(hard); }),
        Guarded([&] { return t->put_ExecutionTimeLimit(l); }),
        Guarded([&] { return t->put_StopIfGoingOnBatteries(stop); }),
        Guarded([&] { return t->put_AllowDemandStart(demand); }),
        Guarded([&] { return t->put_DisallowStartIfOnBatteries(disallow); }),
        Guarded([&] { return t->put_StartWhenAvailable(available); })})
    if (FAILED(step)) return step;
  return S_OK;
}

HRESULT FillTriggers(ITaskDefinition* definition, const std::vector<TaskTrigger>& triggers) {
  SchedulerPtr<ITriggerCollection> collection;
  ITriggerCollection** put = collection.put();
  HRESULT hr = Guarded([&] { return definition->get_Triggers(put); });
  if (FAILED(hr)) return hr;
  ITriggerCollection* c = collection.get();
  // Each TaskTrigger adds one trigger; a failure returns at once and leaves the triggers added so
  // far in the definition, which RegisterTask then never registers.
  for (const TaskTrigger& t : triggers) {
    SchedulerPtr<ITrigger> trigger;
    ITrigger** created = trigger.put();
    // The program's trigger type number is cast straight to the scheduler's enumeration, so it
    // must already carry the scheduler's values.
    const auto type = static_cast<TASK_TRIGGER_TYPE2>(t.type);
    if (FAILED(hr = Guarded([&] { return c->Create(type, created); }))) return hr;
    ITrigger* made = trigger.get();
    // An empty start boundary leaves the trigger's own default in place.
    if (!t.startBoundary.empty()) {
      Bstr start(Widen(t.startBoundary));
      BSTR b = start.get();
      if (FAILED(hr = Guarded([&] { return made->put_StartBoundary(b); }))) return hr;
    }
    if (!t.userId.empty()) {
      SchedulerPtr<LogonTrigger> logon;
      void** asked = logon.put_void();
      // When the created trigger does not expose this interface, QueryInterface's failure ends the
      // whole fill.
      if (FAILED(hr = Guarded([&] { return made->QueryInterface(kIidLogonTrigger, asked); }))) return hr;
      Bstr user(Widen(t.userId));
      BSTR u = user.get();
      LogonTrigger* l = logon.get();
      if (FAILED(hr = Guarded([&] { return l->put_UserId(u); }))) return hr;
    }
  }
  return S_OK;
}

HRESULT FillActions(ITaskDefinition* definition, const std::vector<TaskAction>& actions) {
  SchedulerPtr<IActionCollection> collection;
  IActionCollection** put = collection.put();
  HRESULT hr = Guarded([&] { return definition->get_Actions(put); });
  if (FAILED(hr)) return hr;
  IActionCollection* c = collection.get();
  for (const TaskAction& a : actions) {
    SchedulerPtr<IAction> action;
    IAction** created = action.put();
    const auto type = static_cast<TASK_ACTION_TYPE>(a.type);
    if (FAILED(hr = Guarded([&] { return c->Create(type, created); }))) return hr;
    IAction* made = action.get();
    // Id goes through the generic action interface, path and arguments through IExecAction, so
    // every action must expose IExecAction or its failure is returned.
    Bstr id(Widen(a.id));
    BSTR i = id.get();
    if (FAILED(hr = Guarded([&] { return made->put_Id(i); }))) return hr;
    SchedulerPtr<IExecAction> exec;
    void** asked = exec.put_void();
    if (FAILED(hr = Guarded([&] { return made->QueryInterface(IID_IExecAction, asked); }))) return hr;
    IExecAction* e = exec.get();
    Bstr path(Widen(a.path)), arguments(Widen(a.arguments));
    BSTR p = path.get(), g = arguments.get();
    if (FAILED(hr = Guarded([&] { return e->put_Path(p); }))) return hr;
    if (FAILED(hr = Guarded([&] { return e->put_Arguments(g); }))) return hr;
  }
  return S_OK;
}

// Stops at the first failing part and returns its code, leaving the later parts unfilled.
HRESULT FillDefinition(ITaskDefinition* definition, const TaskDefinition& task) {
  HRESULT hr = FillSettings(definition, task.settings);
  if (FAILED(hr)) return hr;
  SchedulerPtr<IPrincipal> principal;
  IPrincipal** put = principal.put();
  if (FAILED(hr = Guarded([&] { return definition->get_Principal(put); }))) return hr;
  IPrincipal* p = principal.get();
  // A new definition runs with the least rights; only a higher level is set.
  const auto level = static_cast<TASK_RUNLEVEL_TYPE>(task.runLevel);
  // The && short-circuits, so at the least-rights level no guarded call is made and hr keeps its
  // success value.
  if (level != TASK_RUNLEVEL_LUA && FAILED(hr = Guarded([&] { return p->put_RunLevel(level); }))) return hr;
  // An empty principal user id leaves the principal's user as the new definition has it.
  if (!task.principalUserId.empty()) {
    Bstr user(Widen(task.principalUserId));
    BSTR u = user.get();
    if (FAILED(hr = Guarded([&] { return p->put_UserId(u); }))) return hr;
  }
  if (FAILED(hr = FillTriggers(definition, task.triggers))) return hr;
  if (FAILED(hr = FillActions(definition, task.actions))) return hr;
  SchedulerPtr<IRegistrationInfo> info;
  IRegistrationInfo** asked = info.put();
  if (FAILED(hr = Guarded([&] { return definition->get_RegistrationInfo(asked); }))) return hr;
  IRegistrationInfo* i = info.get();
  Bstr author(Widen(task.author)), description(Widen(task.description));
  BSTR a = author.get(), d = description.get();
  if (FAILED(hr = Guarded([&] { return i->put_Author(a); }))) return hr;
  // Author and description are written even when empty; the last call's result is the function's
  // result.
  return Guarded([&] { return i->put_Description(d); });
}

// A position in one of the scheduler's collections that take a VARIANT index (from 1).
VARIANT IndexVariant(LONG index) {
  // VariantInit clears the whole VARIANT first; a VT_I4 owns no memory, so the caller may drop it
  // without VariantClear. Index 3 names the third item, as the listing loops run from 1 to
  // get_Count.
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = index;
  return v;
}

// The path of the definition's first action, "" when it has none or it has no path.
std::wstring FirstActionPath(ITaskDefinition* definition) {
  SchedulerPtr<IActionCollection> actions;
  IActionCollection** put = actions.put();
  // Every failure in this function yields an empty path instead of an error, so ReadEntry never
  // fails because of a task's actions.
  if (FAILED(Guarded([&] { return definition->get_Actions(put); }))) return L"";
  IActionCollection* c = actions.get();
  LONG count = 0;
  // count < 1 catches a definition with no actions before item 1 is asked for.
  if (FAILED(Guarded([&] { return c->get_Count(&count); })) || count < 1) return L"";
  SchedulerPtr<IAction> first;
  IAction** item = first.put();
  // The action collection takes a plain LONG index, counted from 1.
  if (FAILED(Guarded([&] { return c->get_Item(1, item); }))) return L"";
  // Only an action that starts a program has a path; a COM handler has none.
  SchedulerPtr<IExecAction> exec;
  void** asked = exec.put_void();
  IAction* a = first.get();
  if (FAILED(Guarded([&] { return a->QueryInterface(IID_IExecAction, asked); }))) return L"";
  Bstr path;
  BSTR* p = path.put();
  IExecAction* e = exec.get();
  if (FAILED(Guarded([&] { return e->get_Path(p); }))) return L"";
  return path.str();
}

// What the program reads of one listed task; false when its name, its settings or its
// triggers cannot be read.
bool ReadEntry(IRegisteredTask* task, TaskEntry& entry) {
  Bstr name;
  BSTR* n = name.put();
  if (FAILED(Guarded([&] { return task->get_Name(n); }))) return false;
  SchedulerPtr<ITaskDefinition> definition;
  ITaskDefinition** d = definition.put();
  if (FAILED(Guarded([&] { return task->get_Definition(d); }))) return false;
  ITaskDefinition* def = definition.get();
  SchedulerPtr<ITaskSettings> settings;
  ITaskSettings** s = settings.put();
  if (FAILED(Guarded([&] { return def->get_Settings(s); }))) return false;
  ITaskSettings* t = settings.get();
  VARIANT_BOOL enabled = VARIANT_FALSE;
  if (FAILED(Guarded([&] { return t->get_Enabled(&enabled); }))) return false;
  SchedulerPtr<ITriggerCollection> triggers;
  ITriggerCollection** tr = triggers.put();
  if (FAILED(Guarded([&] { return def->get_Triggers(tr); }))) return false;
  ITriggerCollection* c = triggers.get();
  LONG count = 0;
  if (FAILED(Guarded([&] { return c->get_Count(&count); }))) return false;
  std::vector<int> types;
  // Positions run 1..count, and the types are kept in collection order; any unreadable trigger
  // rejects the whole entry.
  for (LONG i = 1; i <= count; ++i) {
    SchedulerPtr<ITrigger> trigger;
    ITrigger** item = trigger.put();
    if (FAILED(Guarded([&] { return c->get_Item(i, item); }))) return false;
    ITrigger* one = trigger.get();
    // This starting value only fills the variable; a failing get_Type returns false before it is
    // read.
    TASK_TRIGGER_TYPE2 type = TASK_TRIGGER_EVENT;
    if (FAILED(Guarded([&] { return one->get_Type(&type); }))) return false;
    types.push_back(static_cast<int>(type));
  }
  // The entry is written only here, after every required read succeeded, so a false result leaves
  // the caller's entry untouched.
  entry.name = Narrow(name.str());
  entry.enabled = enabled != VARIANT_FALSE;
  entry.triggerTypes = std::move(types);
  entry.firstActionPath = Narrow(FirstActionPath(def));
  return true;
}

}  // namespace

TaskResult WinTaskScheduler::FindTask(const std::string& folderPath, const std::string& name) {
  // Declared before the interface pointers, so it is destroyed after every SchedulerPtr below has
  // released its interface.
  ComApartment apartment;
  SchedulerPtr<ITaskService> service;
  SchedulerPtr<ITaskFolder> folder;
  HRESULT hr = ConnectFolder(folderPath, service, folder);
  if (FAILED(hr)) return hr;
  SchedulerPtr<IRegisteredTask> task;
  Bstr taskName(Widen(name));
  BSTR n = taskName.get();
  ITaskFolder* f = folder.get();
  IRegisteredTask** found = task.put();
  // Only whether the task exists is reported; the found task is released when the function
  // returns.
  hr = Guarded([&] { return f->GetTask(n, found); });
  // Only GetTask's missing-task code is mapped to kTaskNotFound; a failure from ConnectFolder
  // comes back as it is.
  if (hr == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)) hr = kTaskNotFound;
  return hr;
}

TaskResult WinTaskScheduler::DeleteTask(const std::string& folderPath, const std::string& name) {
  ComApartment apartment;
  SchedulerPtr<ITaskService> service;
  SchedulerPtr<ITaskFolder> folder;
  const HRESULT hr = ConnectFolder(folderPath, service, folder);
  if (FAILED(hr)) return hr;
  Bstr taskName(Widen(name));
  BSTR n = taskName.get();
  ITaskFolder* f = folder.get();
  // The delete's result is returned as it stands, a missing task included.
  return Guarded([&] { return f->DeleteTask(n, 0); });
}

TaskResult WinTaskScheduler::RegisterTask(const std::string& folderPath, const std::string& name,
                                          const TaskDefinition& task, int flags, int logonType) {
  ComApartment apartment;
  SchedulerPtr<ITaskService> service;
  SchedulerPtr<ITaskFolder> folder;
  HRESULT hr = ConnectFolder(folderPath, service, folder);
  if (FAILED(hr)) return hr;
  SchedulerPtr<ITaskDefinition> definition;
  ITaskService* s = service.get();
  ITaskDefinition** made = definition.put();
  // Flags 0 gives an empty definition, owned by definition and filled next.
  if (FAILED(hr = Guarded([&] { return s->NewTask(0, made); }))) return hr;
  if (FAILED(hr = FillDefinition(definition.get(), task))) return hr;
  Bstr taskName(Widen(name));
  BSTR n = taskName.get();
  Variant none;
  const VARIANT& empty = none.get();
  SchedulerPtr<IRegisteredTask> registered;
  IRegisteredTask** result = registered.put();
  ITaskFolder* f = folder.get();
  ITaskDefinition* d = definition.get();
  const auto logon = static_cast<TASK_LOGON_TYPE>(logonType);
  // flags and logonType pass straight to the scheduler; the empty VARIANTs leave the user,
  // password and security descriptor unset, and the registered task is released on return.
  return Guarded([&] { return f->RegisterTaskDefinition(n, d, flags, empty, empty, logon, empty, result); });
}

TaskResult WinTaskScheduler::ListFolders(const std::string& folderPath,
                                         std::vector<std::string>& subfolders) {
  ComApartment apartment;
  SchedulerPtr<ITaskService> service;
  SchedulerPtr<ITaskFolder> folder;
  HRESULT hr = ConnectFolder(folderPath, service, folder);
  if (FAILED(hr)) return hr;
  SchedulerPtr<ITaskFolderCollection> collection;
  ITaskFolderCollection** put = collection.put();
  ITaskFolder* f = folder.get();
  // Flags 0 asks for the folders directly inside this one.
  if (FAILED(hr = Guarded([&] { return f->GetFolders(0, put); }))) return hr;
  ITaskFolderCollection* c = collection.get();
  LONG count = 0;
  if (FAILED(hr = Guarded([&] { return c->get_Count(&count); }))) return hr;
  std::vector<std::string> paths;
  // Unlike ListTasks, one unreadable subfolder fails the whole listing and leaves subfolders
  // unchanged.
  for (LONG i = 1; i <= count; ++i) {
    SchedulerPtr<ITaskFolder> subfolder;
    ITaskFolder** item = subfolder.put();
    const VARIANT index = IndexVariant(i);
    if (FAILED(hr = Guarded([&] { return c->get_Item(index, item); }))) return hr;
    ITaskFolder* sub = subfolder.get();
    Bstr path;
    BSTR* p = path.put();
    if (FAILED(hr = Guarded([&] { return sub->get_Path(p); }))) return hr;
    paths.push_back(Narrow(path.str()));
  }
  // The caller's vector is replaced only after every path was read.
  subfolders = std::move(paths);
  return S_OK;
}

TaskResult WinTaskScheduler::ListTasks(const std::string& folderPath, std::vector<TaskEntry>& entries) {
  ComApartment apartment;
  SchedulerPtr<ITaskService> service;
  SchedulerPtr<ITaskFolder> folder;
  HRESULT hr = ConnectFolder(folderPath, service, folder);
  if (FAILED(hr)) return hr;
  SchedulerPtr<IRegisteredTaskCollection> collection;
  IRegisteredTaskCollection** put = collection.put();
  ITaskFolder* f = folder.get();
  // Flags 0: hidden tasks are not listed.
  if (FAILED(hr = Guarded([&] { return f->GetTasks(0, put); }))) return hr;
  IRegisteredTaskCollection* c = collection.get();
  LONG count = 0;
  if (FAILED(hr = Guarded([&] { return c->get_Count(&count); }))) return hr;
  std::vector<TaskEntry> listed;
  for (LONG i = 1; i <= count; ++i) {
    SchedulerPtr<IRegisteredTask> task;
    IRegisteredTask** item = task.put();
    const VARIANT index = IndexVariant(i);
    // An item that cannot be fetched is skipped, as is one ReadEntry rejects, so the listing still
    // succeeds with fewer entries.
    if (FAILED(Guarded([&] { return c->get_Item(index, item); }))) continue;
    TaskEntry entry;
    if (ReadEntry(task.get(), entry)) listed.push_back(std::move(entry));
  }
  // On any earlier failure the caller's entries stay as they were.
  entries = std::move(listed);
  return S_OK;
}

TaskResult WinTaskScheduler::RegisterEnabled(const std::string& folderPath, const std::string& name,
                                             bool enabled, int flags, int logonType) {
  ComApartment apartment;
  SchedulerPtr<ITaskService> service;
  SchedulerPtr<ITaskFolder> folder;
  HRESULT hr = ConnectFolder(folderPath, service, folder);
  if (FAILED(hr)) return hr;
  // The task's own definition, so that nothing but Enabled changes.
  Bstr taskName(Widen(name));
  BSTR n = taskName.get();
  ITaskFolder* f = folder.get();
  SchedulerPtr<IRegisteredTask> task;
  IRegisteredTask** found = task.put();
  // A missing task comes back as the scheduler's own code, not as kTaskNotFound.
  if (FAILED(hr = Guarded([&] { return f->GetTask(n, found); }))) return hr;
  IRegisteredTask* t = task.get();
  SchedulerPtr<ITaskDefinition> definition;
  ITaskDefinition** d = definition.put();
  if (FAILED(hr = Guarded([&] { return t->get_Definition(d); }))) return hr;
  ITaskDefinition* def = definition.get();
  SchedulerPtr<ITaskSettings> settings;
  ITaskSettings** s = settings.put();
  if (FAILED(hr = Guarded([&] { return def->get_Settings(s); }))) return hr;
  ITaskSettings* st = settings.get();
  const VARIANT_BOOL value = Flag(enabled);
  // The change is made only on the definition in memory; it takes effect through the
  // re-registration below under the same name.
  if (FAILED(hr = Guarded([&] { return st->put_Enabled(value); }))) return hr;
  Variant none;
  const VARIANT& empty = none.get();
  SchedulerPtr<IRegisteredTask> registered;
  IRegisteredTask** result = registered.put();
  const auto logon = static_cast<TASK_LOGON_TYPE>(logonType);
  // flags and logonType come from the caller, not from the task's earlier registration.
  return Guarded(
      [&] { return f->RegisterTaskDefinition(n, def, flags, empty, empty, logon, empty, result); });
}

}  // namespace flinkolo::os::win

namespace flinkolo::os::win {

// nullopt means the state could not be learned: no connection to the manager, no such service, or
// a failed status query. Every state other than SERVICE_RUNNING, pending states included, counts
// as not running.
std::optional<bool> ServiceRuns(const std::wstring& name) {
  // The service control manager answers at once, whatever the state of the service.
  UniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
  if (!manager) return std::nullopt;
  UniqueServiceHandle service(OpenServiceW(manager.get(), name.c_str(), SERVICE_QUERY_STATUS));
  if (!service) return std::nullopt;
  SERVICE_STATUS status{};
  if (!QueryServiceStatus(service.get(), &status)) return std::nullopt;
  return status.dwCurrentState == SERVICE_RUNNING;
}

// An unknown state counts as running, so a failed query never reports the scheduler as stopped.
bool WinTaskScheduler::IsServiceRunning() { return ServiceRuns(L"Schedule").value_or(true); }

}  // namespace flinkolo::os::win
