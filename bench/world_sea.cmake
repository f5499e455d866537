vorlin_bench(world_sea vorlin_world)
