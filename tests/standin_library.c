/* A stand-in for one of the program's libraries: the right soname, none of its entry points. */
int hashbench_standin(void) { return 0; }
