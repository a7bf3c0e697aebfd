// A shared library that is no module: it exports none of the entry functions.
extern "C" int VaroNotAModule()
{
  return 0;
}
