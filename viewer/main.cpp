// objviewer: shows test.ascii with the texture PROGDIR:test.ras.
#include <cstdio>

int main(int, char**)
{
    printf("objviewer: not built yet.\n");
    return 1;
}
