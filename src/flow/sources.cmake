# Sources of src/flow: appended by this subsystem.
