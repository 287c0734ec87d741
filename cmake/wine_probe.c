/* Does Wine run this build's programs here? A Windows program of the
   build's width that does nothing but exit 0 (scripts/wine-run runs it
   once, when it makes the prefix). */
int main(void) { return 0; }
