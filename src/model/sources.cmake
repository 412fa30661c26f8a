# Sources of src/model: appended by this subsystem.
