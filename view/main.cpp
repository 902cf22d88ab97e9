// polyskin: start-up, main loop and shutdown.
#include <cstdio>

int main(int, char**)
{
    printf("polyskin: the 3D view is not built yet.\n");
    return 1;
}
