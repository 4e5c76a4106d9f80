// The little of an MSVC runtime that code compiled for the hosts' C++ ABI
// needs when it is linked into a MinGW module: the global allocation
// functions (a face's deleting destructor calls them) and the marker the
// compiler references from any code that uses floating point. Memory comes
// from the module's own C runtime, like that of the MinGW code around it.
typedef decltype(sizeof 0) size_t;

extern "C" void* malloc(size_t);
extern "C" void free(void*);

extern "C" int _fltused = 0;

void* operator new(size_t n) { return malloc(n ? n : 1); }
void* operator new[](size_t n) { return malloc(n ? n : 1); }
void operator delete(void* p) noexcept { free(p); }
void operator delete(void* p, size_t) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete[](void* p, size_t) noexcept { free(p); }
