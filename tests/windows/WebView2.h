// A declaration stub of the WebView2 interfaces that kit/webview2_engine.cpp
// uses, written from Microsoft's WebView2 reference, so that the engine can
// be compile-checked with mingw-w64 where the WebView2 SDK is not installed
// (scripts/build-windows-gui). It declares only what the engine calls, in the
// documented interfaces and with their documented interface ids; members the
// engine does not use are left out, so the layout of these interfaces is not
// the SDK's and nothing compiled against this file may run.
//
// Like the SDK's own header it gives the ids to MSVC's __declspec(uuid) only:
// MinGW builds need the engine's own __CRT_UUID_DECL lines.
#pragma once

#include <eventtoken.h>
#include <objidl.h>
#include <rpc.h>
#include <rpcndr.h>
#include <windows.h>

#ifdef _MSC_VER
// On MSVC the id lets __uuidof and IID_PPV_ARGS find each interface. novtable skips vtable set-up
// in constructors, since these abstract structs are only implemented or received.
#define VESTRANE_WEBVIEW2_INTERFACE(id) struct __declspec(uuid(id)) __declspec(novtable)
#else
// Elsewhere the id argument is dropped and each interface is a plain struct.
#define VESTRANE_WEBVIEW2_INTERFACE(id) struct
#endif

// Taken by SetVirtualHostNameToFolderMapping below as the access rule for the mapped folder. The
// values are written out because they pass to the runtime as plain integers.
typedef enum COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND {
  COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND_DENY = 0,
  COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND_ALLOW = 1,
  COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND_DENY_CORS = 2,
} COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND;

// Reported by ICoreWebView2ContextMenuItem::get_Kind, and numbered explicitly for the same reason
// as the enum above.
typedef enum COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND {
  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_COMMAND = 0,
  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_CHECK_BOX = 1,
  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_RADIO = 2,
  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SEPARATOR = 3,
  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SUBMENU = 4,
} COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND;

// Declared ahead because the handler interfaces below name these sender and argument types before
// they are defined.
struct ICoreWebView2;
struct ICoreWebView2Settings;
struct ICoreWebView2NavigationStartingEventArgs;
struct ICoreWebView2NewWindowRequestedEventArgs;
struct ICoreWebView2DownloadStartingEventArgs;
struct ICoreWebView2WebMessageReceivedEventArgs;
struct ICoreWebView2ContextMenuRequestedEventArgs;
struct ICoreWebView2ContextMenuItemCollection;

// A callback the engine implements and passes to ExecuteScript. error_code reports failure, and
// result_json holds the script's result as JSON text. As an IUnknown, an implementation must also
// supply QueryInterface, AddRef and Release.
VESTRANE_WEBVIEW2_INTERFACE("49511172-cc67-4bca-9923-137112f4c4cc")
ICoreWebView2ExecuteScriptCompletedHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT error_code, LPCWSTR result_json) = 0;
};

// The callback for AddScriptToExecuteOnDocumentCreated; id identifies the added script.
VESTRANE_WEBVIEW2_INTERFACE("b99369f3-9b11-47b5-bc6f-8e7895fcea17")
ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT error_code, LPCWSTR id) = 0;
};

// Registered through add_WebMessageReceived; it is invoked for each message the page posts.
VESTRANE_WEBVIEW2_INTERFACE("57213f19-00e6-49fa-8e07-898ea01ecbd2")
ICoreWebView2WebMessageReceivedEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 * sender,
                                           ICoreWebView2WebMessageReceivedEventArgs * args) = 0;
};

// Shared by add_NavigationStarting and add_FrameNavigationStarting, so one implementation can
// watch both the top page and its frames.
VESTRANE_WEBVIEW2_INTERFACE("9adbe429-f36d-432b-9ddc-f8881fbd76e3")
ICoreWebView2NavigationStartingEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 * sender,
                                           ICoreWebView2NavigationStartingEventArgs * args) = 0;
};

// Registered through add_NewWindowRequested, for each request to open another window.
VESTRANE_WEBVIEW2_INTERFACE("d4c185fe-c81c-4989-97af-2d3fa7ab5651")
ICoreWebView2NewWindowRequestedEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 * sender,
                                           ICoreWebView2NewWindowRequestedEventArgs * args) = 0;
};

// Registered through add_DownloadStarting on ICoreWebView2_4.
VESTRANE_WEBVIEW2_INTERFACE("efedc989-c396-41ca-83f7-07f845a55724")
ICoreWebView2DownloadStartingEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 * sender,
                                           ICoreWebView2DownloadStartingEventArgs * args) = 0;
};

// Registered through add_ContextMenuRequested on ICoreWebView2_11.
VESTRANE_WEBVIEW2_INTERFACE("04d3fe1d-ab87-42fb-a898-da241d35b63c")
ICoreWebView2ContextMenuRequestedEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 * sender,
                                           ICoreWebView2ContextMenuRequestedEventArgs * args) = 0;
};

// Reached through ICoreWebView2::get_Settings; each put_ takes a Win32 BOOL.
VESTRANE_WEBVIEW2_INTERFACE("e562e4f0-d7fa-43ac-8d71-c05150499f00")
ICoreWebView2Settings : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL allowed) = 0;
};

// Empty here, but kept in the chain so that ICoreWebView2Settings3 derives from it; a settings
// pointer is queried for Settings3 by id.
VESTRANE_WEBVIEW2_INTERFACE("ee9a0f68-f46c-4e32-ac23-ef8cac224d2a")
ICoreWebView2Settings2 : public ICoreWebView2Settings{};

// Accelerator keys are the browser's own keyboard shortcuts; FALSE turns them off.
VESTRANE_WEBVIEW2_INTERFACE("fdb5ab74-af33-4854-84f0-0a631deb5eba")
ICoreWebView2Settings3 : public ICoreWebView2Settings2 {
  virtual HRESULT STDMETHODCALLTYPE put_AreBrowserAcceleratorKeysEnabled(BOOL enabled) = 0;
};

// get_Uri hands back a string the caller owns and frees with CoTaskMemFree. put_Cancel(TRUE) stops
// the navigation.
VESTRANE_WEBVIEW2_INTERFACE("5b495469-e119-438a-9b18-7604f25f2e49")
ICoreWebView2NavigationStartingEventArgs : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR * uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
};

// put_Handled(TRUE) tells the runtime the request is dealt with, so it opens no window of its own.
VESTRANE_WEBVIEW2_INTERFACE("34acb11c-fc37-4418-9132-f9c21d1eafb9")
ICoreWebView2NewWindowRequestedEventArgs : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR * uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
};

// Only the download's address can be read through this declaration.
VESTRANE_WEBVIEW2_INTERFACE("3d6b6cf2-afe1-44c7-a995-c65117714336")
ICoreWebView2DownloadOperation : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR * uri) = 0;
};

// get_DownloadOperation gives the download, so its address can be checked before deciding on
// put_Cancel.
VESTRANE_WEBVIEW2_INTERFACE("e99bbe21-43e9-4544-a732-282764eafa60")
ICoreWebView2DownloadStartingEventArgs : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_DownloadOperation(ICoreWebView2DownloadOperation *
                                                          *download) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
};

// get_Source is the sending document's address. TryGetWebMessageAsString fails when the page
// posted something other than a string.
VESTRANE_WEBVIEW2_INTERFACE("0f99a40c-e962-4207-9e92-e3d542eff849")
ICoreWebView2WebMessageReceivedEventArgs : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR * source) = 0;
  virtual HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR * message) = 0;
};

// Indexes run from 0 to get_Count minus one. Elements come back as IUnknown and are queried for
// their own interface, such as ICoreWebView2File.
VESTRANE_WEBVIEW2_INTERFACE("0f36fd87-4f69-4415-98da-888f89fb9a33")
ICoreWebView2ObjectCollectionView : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Count(UINT32 * count) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetValueAtIndex(UINT32 index, IUnknown * *value) = 0;
};

// Reached by querying the message arguments for this interface; it gives the objects posted along
// with the message.
VESTRANE_WEBVIEW2_INTERFACE("06fc7ab7-c90c-4297-9389-33ca01cf6d5e")
ICoreWebView2WebMessageReceivedEventArgs2 : public ICoreWebView2WebMessageReceivedEventArgs {
  virtual HRESULT STDMETHODCALLTYPE get_AdditionalObjects(ICoreWebView2ObjectCollectionView *
                                                          *objects) = 0;
};

// get_Path gives the file's path on disk.
VESTRANE_WEBVIEW2_INTERFACE("f2c19559-6bc1-4583-a757-90021be9afec")
ICoreWebView2File : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Path(LPWSTR * path) = 0;
};

// Each item reports a name and one of the kinds of the enum above.
VESTRANE_WEBVIEW2_INTERFACE("7aed49e3-a93f-497a-811c-749c6b6b6c65")
ICoreWebView2ContextMenuItem : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Name(LPWSTR * name) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND * kind) = 0;
};

// Indexes run from 0 to get_Count minus one. A walk that removes items from the last index down
// never shifts an item it has yet to visit.
VESTRANE_WEBVIEW2_INTERFACE("f562a2f5-c415-45cf-b909-d4b7c1e276d3")
ICoreWebView2ContextMenuItemCollection : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Count(UINT32 * count) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetValueAtIndex(UINT32 index,
                                                    ICoreWebView2ContextMenuItem * *item) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveValueAtIndex(UINT32 index) = 0;
};

// put_Handled(TRUE) means the runtime shows no menu of its own. Otherwise it shows whatever items
// remain in get_MenuItems.
VESTRANE_WEBVIEW2_INTERFACE("a1d309ee-c03f-11eb-8529-0242ac130003")
ICoreWebView2ContextMenuRequestedEventArgs : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_MenuItems(ICoreWebView2ContextMenuItemCollection *
                                                  *items) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
};

// The base interface. Each add_ fills an EventRegistrationToken that the matching remove_ takes to
// unregister. AddScriptToExecuteOnDocumentCreated scripts run in each new document before its own
// scripts. ExecuteScript runs once in the current document. PostWebMessageAsString delivers a
// string to the page's message listeners.
VESTRANE_WEBVIEW2_INTERFACE("76eceacb-0462-4d94-ac83-423a6793775e")
ICoreWebView2 : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings * *settings) = 0;
  virtual HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_NavigationStarting(
      ICoreWebView2NavigationStartingEventHandler * handler, EventRegistrationToken * token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(
      ICoreWebView2NavigationStartingEventHandler * handler, EventRegistrationToken * token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_FrameNavigationStarting(
      EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR javascript,
      ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler * handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE ExecuteScript(
      LPCWSTR javascript, ICoreWebView2ExecuteScriptCompletedHandler * handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR message) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_WebMessageReceived(
      ICoreWebView2WebMessageReceivedEventHandler * handler, EventRegistrationToken * token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_NewWindowRequested(
      ICoreWebView2NewWindowRequestedEventHandler * handler, EventRegistrationToken * token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken token) = 0;
};

// The empty links from _2 to _10 keep the inheritance chain unbroken. A pointer to a later
// interface then converts to each earlier one, and every level keeps its own id to query.
VESTRANE_WEBVIEW2_INTERFACE("9e8f0cf8-e670-4b5e-b2bc-73e061e3184c")
ICoreWebView2_2 : public ICoreWebView2{};

// Maps a host name to a local folder, so the page can load from an address that is served from
// disk.
VESTRANE_WEBVIEW2_INTERFACE("a0d6df20-3b92-416d-aa0c-437a9c727857")
ICoreWebView2_3 : public ICoreWebView2_2 {
  virtual HRESULT STDMETHODCALLTYPE SetVirtualHostNameToFolderMapping(
      LPCWSTR host_name, LPCWSTR folder_path,
      COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND access_kind) = 0;
};

// Download events are registered from this level of the interface up.
VESTRANE_WEBVIEW2_INTERFACE("20d02d59-6df2-42dc-bd06-f98a694b1302")
ICoreWebView2_4 : public ICoreWebView2_3 {
  virtual HRESULT STDMETHODCALLTYPE add_DownloadStarting(
      ICoreWebView2DownloadStartingEventHandler * handler, EventRegistrationToken * token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_DownloadStarting(EventRegistrationToken token) = 0;
};

// More empty links of the same chain, each with its own id.
VESTRANE_WEBVIEW2_INTERFACE("bedb11b8-d63c-11eb-b8bc-0242ac130003")
ICoreWebView2_5 : public ICoreWebView2_4{};
VESTRANE_WEBVIEW2_INTERFACE("499aadac-d92c-4589-8a75-111bfc167795")
ICoreWebView2_6 : public ICoreWebView2_5{};
VESTRANE_WEBVIEW2_INTERFACE("79c24d83-09a3-45ae-9418-487f32a58740")
ICoreWebView2_7 : public ICoreWebView2_6{};
VESTRANE_WEBVIEW2_INTERFACE("e9632730-6e1e-43ab-b7b8-7b2c9e62e094")
ICoreWebView2_8 : public ICoreWebView2_7{};
VESTRANE_WEBVIEW2_INTERFACE("4d7b2eab-9fdc-468d-b998-a9260b5ed651")
ICoreWebView2_9 : public ICoreWebView2_8{};
VESTRANE_WEBVIEW2_INTERFACE("b1690564-6f5a-4983-8e48-31d1143fecdb")
ICoreWebView2_10 : public ICoreWebView2_9{};

// The highest level declared here; one query for ICoreWebView2_11 also reaches every method
// declared above it in the chain.
VESTRANE_WEBVIEW2_INTERFACE("0be78e56-c193-4051-b943-23b460c08bdb")
ICoreWebView2_11 : public ICoreWebView2_10 {
  virtual HRESULT STDMETHODCALLTYPE add_ContextMenuRequested(
      ICoreWebView2ContextMenuRequestedEventHandler * handler, EventRegistrationToken * token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ContextMenuRequested(EventRegistrationToken token) = 0;
};
