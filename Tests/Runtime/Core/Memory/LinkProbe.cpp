// A program that links the memory manager but names nothing of it, not even operator new: nothing here
// pulls the object file with the global operator new/delete replacements out of the library. It exits 0
// only when that object file was linked in all the same. A weak reference does not pull it in by itself.
extern "C" int OrvexGlobalOperatorNewLinked() __attribute__((weak));

int main() {
  return &OrvexGlobalOperatorNewLinked != nullptr && OrvexGlobalOperatorNewLinked() == 1 ? 0 : 1;
}
