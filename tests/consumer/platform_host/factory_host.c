/* A host built by the platform's own compiler and linker, with avrootview.lib as its only
   library: the loader must find the factory in the DLL, and the factory must make a root view.
   Its exit status says which: 0 for a root view. */
__declspec(dllimport) void* __cdecl AVAPI_CreateInstance(void);

int __cdecl start(void) { return AVAPI_CreateInstance() != 0 ? 0 : 1; }
