// A module whose entry functions refuse to start.
extern "C"
{
  bool ModuleEntry(void*)
  {
    return false;
  }
  bool ModuleExit()
  {
    return true;
  }
  bool InitDll()
  {
    return false;
  }
  bool ExitDll()
  {
    return true;
  }
}
