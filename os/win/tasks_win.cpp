#include <windows.h>
#include <taskschd.h>

#include "os/win/com.h"
#include "os/win/platform_win.h"
#include "os/win/text_win.h"

namespace flinkolo::os::win {
namespace {

// The logon trigger's own interface; the mingw-w64 headers do not declare it.
struct LogonTrigger : public ITrigger {
  virtual HRESULT STDMETHODCALLTYPE get_Delay(BSTR* delay) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Delay(BSTR delay) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_UserId(BSTR* user) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_UserId(BSTR user) = 0;
};
constexpr IID kIidLogonTrigger = {0x72dade38, 0xfae4, 0x4b3e, {0xba, 0xf4, 0x5d, 0x00, 0x9a, 0xf0, 0x2b, 0x1c}};

// The task scheduler object ("Schedule.Service") through its own interface; every
// operation creates and connects it anew.
HRESULT ConnectFolder(const std::string& folderPath, ComPtr<ITaskService>& service, ComPtr<ITaskFolder>& folder) {
  HRESULT hr = CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                service.put_void());
  if (FAILED(hr)) return hr;
  Variant none;
  hr = service->Connect(none.get(), none.get(), none.get(), none.get());
  if (FAILED(hr)) return hr;
  Bstr path(Widen(folderPath));
  return service->GetFolder(path.get(), folder.put());
}

VARIANT_BOOL Flag(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

HRESULT FillSettings(ITaskDefinition* definition, const TaskSettings& s) {
  ComPtr<ITaskSettings> settings;
  HRESULT hr = definition->get_Settings(settings.put());
  if (FAILED(hr)) return hr;
  Bstr limit(Widen(s.executionTimeLimit));
  for (HRESULT step : {settings->put_Enabled(Flag(s.enabled)), settings->put_Hidden(Flag(s.hidden)),
                       settings->put_AllowHardTerminate(Flag(s.allowHardTerminate)),
                       settings->put_ExecutionTimeLimit(limit.get()),
                       settings->put_StopIfGoingOnBatteries(Flag(s.stopIfGoingOnBatteries)),
                       settings->put_AllowDemandStart(Flag(s.allowDemandStart)),
                       settings->put_DisallowStartIfOnBatteries(Flag(s.disallowStartIfOnBatteries)),
                       settings->put_StartWhenAvailable(Flag(s.startWhenAvailable))})
    if (FAILED(step)) return step;
  return S_OK;
}

HRESULT FillTriggers(ITaskDefinition* definition, const std::vector<TaskTrigger>& triggers) {
  ComPtr<ITriggerCollection> collection;
  HRESULT hr = definition->get_Triggers(collection.put());
  if (FAILED(hr)) return hr;
  for (const TaskTrigger& t : triggers) {
    ComPtr<ITrigger> trigger;
    hr = collection->Create(static_cast<TASK_TRIGGER_TYPE2>(t.type), trigger.put());
    if (FAILED(hr)) return hr;
    if (!t.startBoundary.empty()) {
      Bstr start(Widen(t.startBoundary));
      if (FAILED(hr = trigger->put_StartBoundary(start.get()))) return hr;
    }
    if (!t.userId.empty()) {
      ComPtr<LogonTrigger> logon;
      if (FAILED(hr = trigger->QueryInterface(kIidLogonTrigger, logon.put_void()))) return hr;
      Bstr user(Widen(t.userId));
      if (FAILED(hr = logon->put_UserId(user.get()))) return hr;
    }
  }
  return S_OK;
}

HRESULT FillActions(ITaskDefinition* definition, const std::vector<TaskAction>& actions) {
  ComPtr<IActionCollection> collection;
  HRESULT hr = definition->get_Actions(collection.put());
  if (FAILED(hr)) return hr;
  for (const TaskAction& a : actions) {
    ComPtr<IAction> action;
    if (FAILED(hr = collection->Create(static_cast<TASK_ACTION_TYPE>(a.type), action.put()))) return hr;
    Bstr id(Widen(a.id));
    if (FAILED(hr = action->put_Id(id.get()))) return hr;
    ComPtr<IExecAction> exec;
    if (FAILED(hr = action->QueryInterface(IID_IExecAction, exec.put_void()))) return hr;
    Bstr path(Widen(a.path)), arguments(Widen(a.arguments));
    if (FAILED(hr = exec->put_Path(path.get()))) return hr;
    if (FAILED(hr = exec->put_Arguments(arguments.get()))) return hr;
  }
  return S_OK;
}

HRESULT FillDefinition(ITaskDefinition* definition, const TaskDefinition& task) {
  HRESULT hr = FillSettings(definition, task.settings);
  if (FAILED(hr)) return hr;
  ComPtr<IPrincipal> principal;
  if (FAILED(hr = definition->get_Principal(principal.put()))) return hr;
  // A new definition runs with the least rights; only a higher level is set.
  if (task.runLevel != TASK_RUNLEVEL_LUA &&
      FAILED(hr = principal->put_RunLevel(static_cast<TASK_RUNLEVEL_TYPE>(task.runLevel))))
    return hr;
  if (!task.principalUserId.empty()) {
    Bstr user(Widen(task.principalUserId));
    if (FAILED(hr = principal->put_UserId(user.get()))) return hr;
  }
  if (FAILED(hr = FillTriggers(definition, task.triggers))) return hr;
  if (FAILED(hr = FillActions(definition, task.actions))) return hr;
  ComPtr<IRegistrationInfo> info;
  if (FAILED(hr = definition->get_RegistrationInfo(info.put()))) return hr;
  Bstr author(Widen(task.author)), description(Widen(task.description));
  if (FAILED(hr = info->put_Author(author.get()))) return hr;
  return info->put_Description(description.get());
}

}  // namespace

TaskResult WinTaskScheduler::FindTask(const std::string& folderPath, const std::string& name) {
  ComApartment apartment;
  ComPtr<ITaskService> service;
  ComPtr<ITaskFolder> folder;
  HRESULT hr = ConnectFolder(folderPath, service, folder);
  if (FAILED(hr)) return hr;
  ComPtr<IRegisteredTask> task;
  Bstr taskName(Widen(name));
  hr = folder->GetTask(taskName.get(), task.put());
  if (hr == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)) hr = kTaskNotFound;
  return hr;
}

TaskResult WinTaskScheduler::DeleteTask(const std::string& folderPath, const std::string& name) {
  ComApartment apartment;
  ComPtr<ITaskService> service;
  ComPtr<ITaskFolder> folder;
  const HRESULT hr = ConnectFolder(folderPath, service, folder);
  if (FAILED(hr)) return hr;
  Bstr taskName(Widen(name));
  return folder->DeleteTask(taskName.get(), 0);
}

TaskResult WinTaskScheduler::RegisterTask(const std::string& folderPath, const std::string& name,
                                          const TaskDefinition& task, int flags, int logonType) {
  ComApartment apartment;
  ComPtr<ITaskService> service;
  ComPtr<ITaskFolder> folder;
  HRESULT hr = ConnectFolder(folderPath, service, folder);
  if (FAILED(hr)) return hr;
  ComPtr<ITaskDefinition> definition;
  if (FAILED(hr = service->NewTask(0, definition.put()))) return hr;
  if (FAILED(hr = FillDefinition(definition.get(), task))) return hr;
  Bstr taskName(Widen(name));
  Variant none;
  ComPtr<IRegisteredTask> registered;
  return folder->RegisterTaskDefinition(taskName.get(), definition.get(), flags, none.get(), none.get(),
                                        static_cast<TASK_LOGON_TYPE>(logonType), none.get(), registered.put());
}

}  // namespace flinkolo::os::win
